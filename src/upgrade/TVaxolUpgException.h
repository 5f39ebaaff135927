#pragma once

#include <QString>
#include <stdexcept>

// The upgrade tool's exception for expected problems (an unknown database alias). The message
// is meant for the user; any other error is unexpected.
class TVaxolUpgException : public std::runtime_error
{
public:
    explicit TVaxolUpgException(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
