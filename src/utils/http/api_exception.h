#pragma once
// How a failed backend exchange reaches the API function that made it. A reply envelope whose
// code is not 200, an HTTP error status and "no reply at all" (code 500) are thrown as
// ApiException carrying the envelope; a reply that cannot be read is an HttpFormatError.
#include "common/json.h"
#include <QString>
#include <stdexcept>

class ApiException : public std::runtime_error {
public:
    ApiException(qint64 code, QString message, Json data = Json());
    // The envelope of a reply: "code" 200 when missing or not a number, "message" "" when missing.
    static ApiException fromEnvelope(const Json& envelope);

    qint64 code() const { return m_code; }
    const QString& message() const { return m_message; }
    const Json& data() const { return m_data; }
    // {"data", "code", "message"}, in this order.
    Json toJson() const;

private:
    qint64 m_code;
    QString m_message;
    Json m_data;
};

class HttpFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text that the cashier sees for a failed envelope's code.
QString httpErrorText(qint64 code);
