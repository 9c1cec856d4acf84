#pragma once
// Every backend call is one row of data (method, path, description, token, the JSON type its
// reply's data must have, the converter, how a failure is reported, the empty result) run by
// one coroutine, ApiCall::run. It never throws: a failure is reported in the row's style and
// the row's empty result comes back (for lists, the entries converted before the failure).
//
//   const ApiRow<std::optional<ShopInfoEntity>> kInfo{
//       {MethodType::get, "/netty/cashier/login/get-shop-by-token", "商家信息", TokenKind::signIn,
//        DataKind::object, Report::errorToast},
//       &ApiConvert::entity<ShopInfoEntity>};
//   return ApiCall::run(kInfo, {});
//   // a path parameter: "/netty/merchant/user/get-by-id/{}" with ApiArgs{.params = {memberId}}
#include "common/json.h"
#include "model/api_response_entity.h"
#include "utils/http/form_data.h"
#include "utils/http/method_type.h"
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

enum class TokenKind {
    signIn,    // the signed-in clerk's token
    temporary, // the temporary token when one is stored, else none
};

// The JSON type the reply's data must have; anything else is a failure of the call.
enum class DataKind {
    any,
    object,
    objectOrNull, // null data gives the empty result, no failure
    array,
    text,
    textOrNull,
    integer,
    number,       // integer or real
};

// How a failed call is reported. An envelope failure is a thrown envelope (its code mapped to
// the cashier's text by HttpErrorCode); an other failure is anything else (a reply that cannot
// be read, data of the wrong type, a failed conversion).
struct ReportStyle {
    enum class Toast { none, error, info, plain };
    enum class EnvelopeLog { none, envelope, text }; // the envelope's JSON map, or the mapped text
    enum class OtherLog { error, mappedText, none }; // the error, or HttpErrorCode of its text
    Toast toast;
    EnvelopeLog envelopeLog;
    OtherLog otherLog;
};

namespace Report {
using T = ReportStyle::Toast;
using E = ReportStyle::EnvelopeLog;
using O = ReportStyle::OtherLog;
inline constexpr ReportStyle errorToast{T::error, E::envelope, O::error};
inline constexpr ReportStyle errorToastTextLogged{T::error, E::text, O::error};
inline constexpr ReportStyle plainToast{T::plain, E::envelope, O::error};
inline constexpr ReportStyle infoToast{T::info, E::none, O::error};
inline constexpr ReportStyle infoToastTextLogged{T::info, E::text, O::error};
inline constexpr ReportStyle silent{T::none, E::text, O::error};
inline constexpr ReportStyle silentTextMapped{T::none, E::text, O::mappedText};
inline constexpr ReportStyle errorToastTextMapped{T::error, E::none, O::mappedText};
// The token of a shop: an error toast with the logged text; other failures as silentTextMapped.
inline constexpr ReportStyle errorToastTextLoggedOtherMapped{T::error, E::text, O::mappedText};
// A refused envelope is no news (the version check); other failures are logged.
inline constexpr ReportStyle envelopeQuiet{T::none, E::none, O::error};
// Only a refused envelope is worth a log line (the payment re-check).
inline constexpr ReportStyle envelopeTextOnly{T::none, E::text, O::none};
inline constexpr ReportStyle nothing{T::none, E::none, O::none};
} // namespace Report

// What a row does beyond its request.
enum class CallKind {
    plain,
    retried,    // 2 s connect time-out and up to three retries 10 s apart
    background, // a 401 does not send the user to the sign-in page
};

struct ApiMeta {
    MethodType method;
    const char* path; // "{}" stands for each path parameter, in order
    const char* desc; // the console's description of the call
    TokenKind token;
    DataKind data;
    ReportStyle report;
    CallKind kind = CallKind::plain;
};

template <class R> struct ApiRow {
    ApiMeta meta;
    void (*convert)(const Json& data, R& out); // fills out; a list may be left partly filled
    R empty{};
};

// What the caller passes: path parameters, and a JSON body, a form or a query.
struct ApiArgs {
    QStringList params = {};
    Json body = Json::object();
    std::optional<FormData> form = {};
    std::optional<Json> query = {};
};

// Data of the wrong JSON type or shape.
class ApiDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ApiOutcome {
    std::optional<Json> data;                   // the envelope's data on success
    std::optional<ApiResponseEntity> envelope;  // an envelope failure
    QString error;                              // an other failure
    bool unreadable = false;                    // ... a reply that is not the JSON envelope
};

class ApiCall {
public:
    static constexpr qint64 retriedConnectTimeoutMs = 2000;

    template <class R> static QCoro::Task<R> run(const ApiRow<R>& row, ApiArgs args)
    {
        const ApiOutcome o = co_await exchange(row.meta, std::move(args));
        co_return finish(row, o);
    }

    // The row's result for an outcome: converted data, or the empty result after the report.
    template <class R> static R finish(const ApiRow<R>& row, const ApiOutcome& o)
    {
        if (o.envelope) {
            reportEnvelope(row.meta, *o.envelope);
            return row.empty;
        }
        if (!o.data) {
            if (o.unreadable)
                reportUnreadable(row.meta);
            return failed(row, o.error);
        }
        R out = row.empty;
        try {
            if (accepts(row.meta, *o.data))
                row.convert(*o.data, out);
        } catch (const std::exception& e) {
            reportBadData(row.meta, QString::fromUtf8(e.what()));
        }
        return out;
    }

    // A call that failed before it was sent (a body that could not be made).
    template <class R> static R failed(const ApiRow<R>& row, const QString& error)
    {
        reportOther(row.meta, error);
        return row.empty;
    }

    // One request for the row; never throws.
    static QCoro::Task<ApiOutcome> exchange(const ApiMeta& meta, ApiArgs args);
    // False for a null data that the row takes as "nothing"; throws ApiDataError for data of
    // another JSON type than the row's.
    static bool accepts(const ApiMeta& meta, const Json& data);
    static void reportEnvelope(const ApiMeta& meta, const ApiResponseEntity& envelope);
    static void reportOther(const ApiMeta& meta, const QString& error);
    // Data of the wrong type or shape: reported as reportOther, and a reply in the wrong format
    // to whoever watches (ApiFailureWatch).
    static void reportBadData(const ApiMeta& meta, const QString& error);
    // A reply that cannot be read is said as the row shows its envelope failures (the cause is logged).
    static void reportUnreadable(const ApiMeta& meta);
    static const QString noReplyText;
    static const QString unreadableText;
};

// Converters for the rows.
namespace ApiConvert {
// A record from a JSON object (anything else is an ApiDataError).
template <class T> T record(const Json& j)
{
    if (!j.is_object())
        throw ApiDataError(std::string(T::kTypeName) + " expected, got " + j.type_name());
    return T::fromJson(j);
}
template <class T> void entity(const Json& d, std::optional<T>& out) { out = record<T>(d); }
template <class T> void entityValue(const Json& d, T& out) { out = record<T>(d); }
// Entries one by one, so that a failure leaves those read before it.
template <class T> void list(const Json& d, std::vector<T>& out)
{
    if (!d.is_array())
        throw ApiDataError(std::string("list expected, got ") + d.type_name());
    for (const Json& e : d)
        out.push_back(record<T>(e));
}
// The entries of a page's "list".
template <class T> void pageList(const Json& d, std::vector<T>& out)
{
    const auto it = d.find("list");
    if (it == d.end())
        throw ApiDataError("page without \"list\"");
    list<T>(*it, out);
}
void raw(const Json& d, Json& out);
void positive(const Json& d, bool& out);  // a number above 0
void integer(const Json& d, qint64& out);
void real(const Json& d, double& out);    // any JSON number
void text(const Json& d, QString& out);
void optionalText(const Json& d, std::optional<QString>& out);
void notEmptyText(const Json& d, bool& out); // its text form is not empty (null reads "null")
} // namespace ApiConvert
