/*
 * Builds the exception for a failed backend call, wrapping a bare code and message in an envelope
 * first.
 */
#include "utils/http/api_exception.h"
#include "model/http_error_code.h"

namespace {
ApiResponseEntity envelopeOf(qint64 code, const QString& message)
{
    ApiResponseEntity e;
    e.code = code;
    e.message = message;
    return e;
}
} // namespace

// The base is initialised before the member, so the text is made before the envelope is moved
// away.
ApiException::ApiException(ApiResponseEntity envelope)
    : std::runtime_error("code " + std::to_string(envelope.code) + ": " + envelope.message.toStdString()),
      m_envelope(std::move(envelope))
{
}

ApiException::ApiException(qint64 code, const QString& message) : ApiException(envelopeOf(code, message)) {}

QString ApiException::errorText() const { return HttpErrorCode::getErrorMessage(QString::number(m_envelope.code)); }
