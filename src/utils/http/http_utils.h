#pragma once
// The one way the till talks to the backend's HTTP API. request() adds the authorisation and
// device headers, sends, unwraps the reply envelope and turns every failure into a thrown
// ApiException (or an HttpFormatError for a reply that cannot be read); an HTTP 401 sends the
// user back to the sign-in page. One network client serves the whole process.
#include "common/json.h"
#include "utils/http/api_exception.h"
#include "utils/http/form_data.h"
#include "utils/http/method_type.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

// Per-request options; nothing of them is sent as a header.
struct RequestOptions {
    bool interceptors = false;              // follow the retry policy
    std::optional<qint64> connectTimeoutMs; // in place of the 60 s
};

struct RequestArgs {
    Json data = Json::object();     // JSON body (POST and PATCH)
    std::optional<FormData> form;   // a multipart body instead of data
    RequestOptions header;
    bool isAuth = false;            // send the signed-in clerk's token
    std::optional<Json> queryParameters;
    bool navigateOn401 = true;      // false for background calls (the error-log upload)
};

class HttpUtils {
public:
    static constexpr qint64 connectTimeoutMs = 60000;
    static constexpr qint64 receiveTimeoutMs = 60000;
    static constexpr qint64 retryDelayMs = 10000;
    static constexpr int maxRetries = 3;
    static const QString signInRoute;
    // The message of the code-500 envelope thrown when no reply came at all.
    static const QString noReplyMessage;

    // path begins "/netty/" with its parameters already percent-encoded (see ApiPath). The
    // envelope's data when its code is 200 (may be null).
    static QCoro::Task<Json> request(QString path, MethodType method, QString desc, RequestArgs args = {});

    // HTTP statuses that the retry policy sends again.
    static bool isRetryStatus(int status);
    // The query text of a map, in its key order; null values are left out.
    static QString queryText(const Json& query);
    // The shared client (made on first use, held in the registry).
    static QNetworkAccessManager* client();
};
