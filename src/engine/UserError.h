#pragma once

#include <QString>
#include <stdexcept>

// The base of every error whose message is meant for the user: the engine's, the application's,
// the archive's and the upgrade tool's. A window shows the message in a box, vaxolctl prints it
// and ends with a non-zero exit code; both catch this class once.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
