#pragma once

#include <QString>
#include <stdexcept>

// The exception for expected problems (an unknown database alias, a folder that cannot be
// created, a missing or wrong warehouse directory). The message is meant for the user; the
// caller shows it.
class TVaxolException : public std::runtime_error
{
public:
    explicit TVaxolException(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
