/*
 * Sends the request of one API row, sorts the result into data, a refused envelope or another
 * failure, and reports failures in the style the row asks for. ApiCall::run awaits exchange and
 * passes its ApiOutcome to finish, which calls accepts, then the row's converter, or one of the
 * report functions. exchange turns what the request throws into fields of the outcome, while
 * accepts and the converters throw ApiDataError and rely on finish to catch it.
 */
#include "api/api_call.h"
#include "api/api_failure_watch.h"
#include "model/base/json_convert.h"
#include "model/http_error_code.h"
#include "service/core/logger_service.h"
#include "utils/http/api_path.h"
#include "utils/http/http_utils.h"
#include "utils/toast_utils.h"

namespace {
// The two-argument arg() fills both places in one pass, so a "%1" inside text is left as it is.
QString tagged(const ApiMeta& m, const QString& text) { return QStringLiteral("【%1】 %2").arg(QString::fromUtf8(m.desc), text); }

const char* kindName(DataKind k)
{
    switch (k) {
    case DataKind::any: return "any value";
    case DataKind::object:
    case DataKind::objectOrNull: return "an object";
    case DataKind::array: return "a list";
    case DataKind::text:
    case DataKind::textOrNull: return "a text";
    case DataKind::integer: return "an integer";
    case DataKind::number: return "a number";
    }
    return "?";
}
} // namespace

QCoro::Task<ApiOutcome> ApiCall::exchange(const ApiMeta& meta, ApiArgs args)
{
    ApiOutcome o;
    try {
        RequestArgs r;
        r.data = std::move(args.body);
        r.form = std::move(args.form);
        r.queryParameters = std::move(args.query);
        r.isAuth = meta.token == TokenKind::signIn;
        if (meta.kind == CallKind::retried) {
            // Only a retried row changes the header; the other kinds keep the defaults of
            // RequestArgs.
            r.header.interceptors = true;
            r.header.connectTimeoutMs = retriedConnectTimeoutMs;
        }
        r.navigateOn401 = meta.kind != CallKind::background;
        // Built inside the try, so that an exception from here also ends up in the outcome.
        const QString path = ApiPath::build(meta.path, args.params);
        o.data = co_await HttpUtils::request(path, meta.method, QString::fromUtf8(meta.desc), std::move(r));
    } catch (const ApiException& e) {
        o.envelope = e.envelope();
    } catch (const HttpFormatError& e) {
        // Caught ahead of std::exception so that the unreadable mark is set; finish then calls
        // reportUnreadable before logging this text.
        o.error = QString::fromUtf8(e.what());
        o.unreadable = true;
    } catch (const std::exception& e) {
        o.error = QString::fromUtf8(e.what());
    } catch (...) {
        o.error = QStringLiteral("unknown error");
    }
    co_return o;
}

// There are three ways out: true lets finish convert, false makes it return the row's empty result
// with no report, and a throw leads to reportBadData. The kind any lets null through to the
// converter.
bool ApiCall::accepts(const ApiMeta& meta, const Json& d)
{
    bool ok = false;
    switch (meta.data) {
    case DataKind::any: return true;
    case DataKind::objectOrNull:
        if (d.is_null())
            return false;
        [[fallthrough]];
    case DataKind::object: ok = d.is_object(); break;
    case DataKind::array: ok = d.is_array(); break;
    case DataKind::textOrNull:
        if (d.is_null())
            return false;
        [[fallthrough]];
    case DataKind::text: ok = d.is_string(); break;
    // A real is refused even when it is whole: 5 passes here, 5.0 passes only as a number.
    case DataKind::integer: ok = d.is_number_integer(); break;
    case DataKind::number: ok = d.is_number(); break;
    }
    // The message quotes at most 80 bytes of the value, so a large reply does not flood the log.
    if (!ok)
        throw ApiDataError(std::string("data should be ") + kindName(meta.data) + ", got " +
                           kvjson::valueText(d).substr(0, 80));
    return true;
}

const QString ApiCall::noReplyText = QStringLiteral("无法连接服务器，请检查网络");
const QString ApiCall::unreadableText = QStringLiteral("服务器返回的数据无法识别，请稍后重试");

namespace {
void toastAs(ReportStyle::Toast style, const QString& text)
{
    switch (style) {
    case ReportStyle::Toast::none: break;
    case ReportStyle::Toast::error: ToastUtils::toastError(text); break;
    case ReportStyle::Toast::info: ToastUtils::toastInfo(text); break;
    case ReportStyle::Toast::plain: ToastUtils::toast(text); break;
    }
}
} // namespace

void ApiCall::reportUnreadable(const ApiMeta& meta)
{
    // Writes no log line itself; finish calls failed next, which logs the cause through
    // reportOther.
    ApiFailureWatch::notify(meta, {ApiFailure::Kind::format, unreadableText});
    toastAs(meta.report.toast, unreadableText);
}

void ApiCall::reportBadData(const ApiMeta& meta, const QString& error)
{
    // The watcher gets the general text, while the exact error goes to the log only; no toast is
    // shown.
    ApiFailureWatch::notify(meta, {ApiFailure::Kind::format, unreadableText});
    reportOther(meta, error);
}

void ApiCall::reportEnvelope(const ApiMeta& meta, const ApiResponseEntity& e)
{
    // No reply at all is the network or the server being out of reach, not a fault of the backend.
    const bool noReply = e.code == 500 && e.message == HttpUtils::noReplyMessage;
    // Both the code and the message must match: a 500 with another message counts as a backend
    // failure. The toast shows this text, while the watcher gets the backend's own words unless
    // they are blank.
    const QString text = noReply ? noReplyText : HttpErrorCode::getErrorMessage(QString::number(e.code));
    // The backend's own words say more than the code's general text.
    const QString own = e.message.trimmed();
    if (noReply)
        ApiFailureWatch::notify(meta, {ApiFailure::Kind::network, noReplyText});
    else
        ApiFailureWatch::notify(meta, {ApiFailure::Kind::backend, own.isEmpty() ? text : own});
    switch (meta.report.envelopeLog) {
    case ReportStyle::EnvelopeLog::none: break;
    case ReportStyle::EnvelopeLog::envelope: LoggerService::log(tagged(meta, jsonText(e.toJson()))); break;
    case ReportStyle::EnvelopeLog::text: LoggerService::log(tagged(meta, text)); break;
    }
    toastAs(meta.report.toast, text);
}

void ApiCall::reportOther(const ApiMeta& meta, const QString& error)
{
    switch (meta.report.otherLog) {
    case ReportStyle::OtherLog::error: LoggerService::log(tagged(meta, error)); break;
    // Here the error text itself is looked up, where an envelope failure looks up its numeric
    // code.
    case ReportStyle::OtherLog::mappedText: LoggerService::log(tagged(meta, HttpErrorCode::getErrorMessage(error))); break;
    case ReportStyle::OtherLog::none: break;
    }
}

namespace ApiConvert {
void raw(const Json& d, Json& out) { out = d; }

// Zero and below give false, 0.5 gives true. Like the other checked converters it throws before it
// writes out, so after a failure finish still returns the row's empty value.
void positive(const Json& d, bool& out)
{
    if (!d.is_number())
        throw ApiDataError("data should be a number, got " + kvjson::valueText(d).substr(0, 80));
    out = d.get<double>() > 0;
}

void integer(const Json& d, qint64& out)
{
    if (!d.is_number_integer())
        throw ApiDataError("data should be an integer, got " + kvjson::valueText(d).substr(0, 80));
    out = d.get<qint64>();
}

void real(const Json& d, double& out)
{
    if (!d.is_number())
        throw ApiDataError("data should be a number, got " + kvjson::valueText(d).substr(0, 80));
    out = d.get<double>();
}

void text(const Json& d, QString& out)
{
    if (!d.is_string())
        throw ApiDataError("data should be a text, got " + kvjson::valueText(d).substr(0, 80));
    out = QString::fromStdString(d.get<std::string>());
}

// Null throws in text(); a row that allows null needs DataKind::textOrNull, with which accepts
// stops before this call and out keeps the row's empty value. An empty string still gives a set
// optional.
void optionalText(const Json& d, std::optional<QString>& out)
{
    QString s;
    text(d, s);
    out = s;
}

void notEmptyText(const Json& d, bool& out) { out = !kvjson::valueText(d).empty(); }
} // namespace ApiConvert
