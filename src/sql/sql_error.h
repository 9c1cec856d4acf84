#pragma once
// An error of the local database: the engine's message and result code, or one of our own checks
// (an unknown column, a value that cannot be bound). Only the generic layer throws it; every
// table service catches it, logs it and returns its empty result.
#include <QString>
#include <stdexcept>

class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }
    // The engine's extended result code (0 for our own checks).
    int code() const { return m_code; }
    bool isBusy() const { return (m_code & 0xff) == 5 || (m_code & 0xff) == 6; }
    bool isConstraint() const { return (m_code & 0xff) == 19; }

private:
    int m_code;
};
