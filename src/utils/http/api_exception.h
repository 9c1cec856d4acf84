#pragma once
// How a failed backend exchange reaches the API function that made it. A reply envelope whose
// code is not 200, an HTTP error status and "no reply at all" (code 500) are thrown as
// ApiException carrying the envelope; a reply that cannot be read is an HttpFormatError.
#include "model/api_response_entity.h"
#include <stdexcept>

class ApiException : public std::runtime_error {
public:
    explicit ApiException(ApiResponseEntity envelope);
    ApiException(qint64 code, const QString& message);

    const ApiResponseEntity& envelope() const { return m_envelope; }
    qint64 code() const { return m_envelope.code; }
    const QString& message() const { return m_envelope.message; }
    const Json& data() const { return m_envelope.data; }
    // The cashier's text for the code.
    QString errorText() const;

private:
    ApiResponseEntity m_envelope;
};

class HttpFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
