#include "utils/http/api_exception.h"
#include <cmath>

ApiException::ApiException(qint64 code, QString message, Json data)
    : std::runtime_error("code " + std::to_string(code) + ": " + message.toStdString()),
      m_code(code), m_message(std::move(message)), m_data(std::move(data))
{
}

namespace {
// TODO(records): replace with ApiResponseEntity::fromJson when the record lands.
qint64 codeOf(const Json& v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float() && std::isfinite(v.get<double>()))
        return qint64(std::trunc(v.get<double>()));
    if (v.is_string()) {
        bool ok = false;
        const QString s = QString::fromStdString(v.get<std::string>()).trimmed();
        const qint64 i = s.toLongLong(&ok);
        if (ok)
            return i;
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d))
            return qint64(std::trunc(d));
    }
    return 200;
}
} // namespace

ApiException ApiException::fromEnvelope(const Json& e)
{
    const Json code = e.value("code", Json());
    const Json msg = e.value("message", Json());
    QString message;
    if (msg.is_string())
        message = QString::fromStdString(msg.get<std::string>());
    else if (!msg.is_null())
        message = QString::fromStdString(msg.dump());
    return ApiException(codeOf(code), message, e.value("data", Json()));
}

Json ApiException::toJson() const
{
    Json j = Json::object();
    j["data"] = m_data;
    j["code"] = m_code;
    j["message"] = m_message.toStdString();
    return j;
}

QString httpErrorText(qint64 code) { return QString::number(code); }
