#pragma once

#include <QString>
#include <stdexcept>

// The exception every engine operation raises. The message is the engine's own text, meant
// for the user: it names the table, field or statement part that failed.
class EngineError : public std::runtime_error
{
public:
    explicit EngineError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
