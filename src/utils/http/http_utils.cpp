#include "utils/http/http_utils.h"
#include "common/json_parse.h"
#include "utils/http/one_shot_body.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/sign_in_end.h"
#include "platform_service/install_settings.h"
#include "utils/preference_utils.h"
#include "utils/redact.h"
#include "utils/utils.h"
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <array>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

Q_LOGGING_CATEGORY(lcHttp, "kv.http")

const QString HttpUtils::signInRoute = QStringLiteral("/clerk/login");
const QString HttpUtils::noReplyMessage = QStringLiteral("服务器走丢了");

namespace {

// The one network client of the process, held in the registry like every long-lived object.
struct HttpClient {
    QNetworkAccessManager nam;
    HttpClient() { nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }
};

// What one attempt of an exchange gave.
// A reply larger than this is cut off and refused (HttpFormatError): a page of the full download
// is a few megabytes at most.
constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;

struct Attempt {
    bool replied = false; // an HTTP status arrived
    bool timedOut = false;
    bool tooLarge = false; // the reply went past maxReplyBytes and was cut off
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;

    bool ok() const { return replied && status >= 200 && status <= 299; }
    QString failureText() const
    {
        if (timedOut)
            return QStringLiteral("time-out");
        if (replied)
            return QStringLiteral("HTTP %1 %2").arg(status).arg(errorText);
        return errorText;
    }
};

struct Prepared {
    QNetworkRequest request;
    MethodType method;
    QByteArray json;               // body of a JSON request (GET too: the empty map)
    std::optional<FormData> form;  // or the parts of a multipart one
    qint64 connectTimeoutMs;
};

QString dataTrace(const Json& data) { return jsonText(Redact::json(data)); }

QString formTrace(const FormData& f)
{
    Json j = Json::object();
    for (const auto& p : f.parts)
        j[p.name.toStdString()] = p.filePath.isEmpty() ? p.value.toStdString() : ("<file " + p.fileName.toStdString() + ">");
    return dataTrace(j);
}

struct ReplyDeleter {
    void operator()(QNetworkReply* r) const
    {
        if (r)
            r->deleteLater();
    }
};

// One exchange. The timer covers the connection until the request has gone out (Qt has no
// connect time-out of its own), then each quiet spell of the reply.
QCoro::Task<Attempt> sendOnce(const Prepared& p)
{
    // Every method carries its body on a device that cannot be rewound (GET the empty map):
    // a repeat is then never Qt's own.
    QNetworkRequest req = p.request;
    OneShotBody* body = nullptr;
    if (p.form) {
        QByteArray boundary;
        body = OneShotBody::multipart(*p.form, &boundary);
        req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    } else {
        body = OneShotBody::bytes(p.json);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    req.setHeader(QNetworkRequest::ContentLengthHeader, body->totalSize());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    static const char* const verbs[] = {"GET", "POST", "PATCH"};
    QNetworkReply* raw = HttpUtils::client()->sendCustomRequest(req, verbs[int(p.method)], body);
    body->setParent(raw); // the body lives as long as its reply
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    std::unique_ptr<Timer> timer(Clock::current().createTimer(nullptr));
    auto timedOut = std::make_shared<bool>(false);
    timer->setSingleShot(true);
    QPointer<QNetworkReply> weak(raw);
    QObject::connect(timer.get(), &Timer::timeout, timer.get(), [weak, timedOut] {
        *timedOut = true;
        if (weak)
            weak->abort();
    });
    Timer* t = timer.get();
    auto quiet = [t] { t->start(HttpUtils::receiveTimeoutMs); };
    QObject::connect(raw, &QNetworkReply::requestSent, t, quiet);
    QObject::connect(raw, &QNetworkReply::uploadProgress, t, [t](qint64 sent, qint64) {
        if (sent > 0)
            t->start(HttpUtils::receiveTimeoutMs);
    });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, t, quiet);
    QObject::connect(raw, &QNetworkReply::downloadProgress, t, quiet);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(raw, &QNetworkReply::downloadProgress, t, [weak, tooLarge](qint64 received, qint64) {
        if (received > kMaxReplyBytes && weak && !*tooLarge) {
            *tooLarge = true;
            weak->abort();
        }
    });
    timer->start(p.connectTimeoutMs);

    if (!raw->isFinished())
        co_await raw;
    timer->stop();

    Attempt a;
    a.timedOut = *timedOut;
    a.tooLarge = *tooLarge;
    a.error = raw->error();
    a.errorText = raw->errorString();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!a.timedOut && status.isValid()) {
        a.replied = true;
        a.status = status.toInt();
        a.body = raw->readAll();
    }
    co_return a;
}

// Failures the retry policy sends again.
bool retryable(const Attempt& a)
{
    if (a.replied)
        return HttpUtils::isRetryStatus(a.status);
    return true; // no connection, a time-out
}

Json parseEnvelope(const QByteArray& body, const QString& desc)
{
    auto parsed = parseJsonChecked(std::string_view(body.constData(), size_t(body.size())));
    if (!parsed.value)
        throw HttpFormatError("reply of 【" + desc.toStdString() + "】 refused (" + parsed.error + "): " + body.left(80).toStdString());
    if (!parsed.value->is_object())
        throw HttpFormatError("reply of 【" + desc.toStdString() + "】 is no JSON object: " + body.left(80).toStdString());
    return std::move(*parsed.value);
}

// The envelope of a reply. Its "code" says whether the call succeeded, so a reply without an
// integer code is a format error when the HTTP status was fine; after an error status that
// status stands in for it.
ApiResponseEntity envelopeOf(const QByteArray& body, const QString& desc, std::optional<int> errorStatus)
{
    Json j = parseEnvelope(body, desc);
    const auto code = j.find("code");
    if (code == j.end() || !code->is_number_integer()) {
        if (!errorStatus)
            throw HttpFormatError("reply of 【" + desc.toStdString() + "】 has no integer \"code\": " + body.left(80).toStdString());
        j["code"] = *errorStatus;
    }
    return ApiResponseEntity::fromJson(j);
}

void trace(const char* tag, const QString& line) { qCDebug(lcHttp).noquote() << tag << line; }

} // namespace

QNetworkAccessManager* HttpUtils::client()
{
    auto& reg = Registry::instance();
    HttpClient* c = reg.find<HttpClient>();
    if (!c)
        c = reg.put(std::make_shared<HttpClient>());
    return &c->nam;
}

bool HttpUtils::isRetryStatus(int s)
{
    static constexpr std::array<int, 18> codes = {408, 429, 440, 460, 499, 500, 502, 503, 504,
                                                  520, 521, 522, 523, 524, 525, 527, 598, 599};
    return std::find(codes.begin(), codes.end(), s) != codes.end();
}

QString HttpUtils::queryText(const Json& query)
{
    if (!query.is_object())
        return QString();
    Json present = Json::object();
    for (auto it = query.begin(); it != query.end(); ++it)
        if (!it.value().is_null())
            present[it.key()] = it.value();
    return Utils::encode(present);
}

QCoro::Task<Json> HttpUtils::request(QString path, MethodType method, QString desc, RequestArgs args)
{
    const QString base = InstallSettings::current().backendUrl;
    const QString query = args.queryParameters ? queryText(*args.queryParameters) : QString();
    const QString bodyTrace = args.form ? formTrace(*args.form) : dataTrace(args.data);

    trace("HTTP-DESC", QStringLiteral("HTTP描述:【%1】").arg(desc));
    trace("HTTP-URL ", QStringLiteral("HTTP地址:【%1  %2%3】").arg(enumName(method), base, path));
    trace("HTTP-POST", QStringLiteral("POST参数:【%1】").arg(bodyTrace));
    trace("HTTP-GET ", QStringLiteral("GET 参数:【%1】").arg(args.queryParameters ? dataTrace(*args.queryParameters) : QStringLiteral("null")));

    QString url = base + path;
    if (!query.isEmpty())
        url += (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
    Prepared p{QNetworkRequest(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode)), method, QByteArray(), args.form,
               args.header.connectTimeoutMs.value_or(connectTimeoutMs)};
    if (!p.request.url().isValid())
        throw std::invalid_argument("invalid request address: " + url.toStdString());

    // Tokens are read afresh for each request: a new sign-in takes effect with the next call.
    auto& prefs = PreferenceUtils::instance();
    if (args.isAuth) {
        p.request.setRawHeader("Authorization", "Bearer " + prefs.getString(PreferencesKey::token).toUtf8());
    } else {
        const QString temporary = prefs.getString(PreferencesKey::temporaryToken);
        if (!temporary.isEmpty())
            p.request.setRawHeader("Authorization", "Bearer " + temporary.toUtf8());
    }
    p.request.setRawHeader("Device", "android");
    if (!args.form)
        p.json = QByteArray::fromStdString((args.data.is_null() ? Json::object() : args.data).dump());

    Attempt a;
    for (int attempts = 0;;) {
        a = co_await sendOnce(p);
        if (a.tooLarge) // the same again would be as large: no retry
            throw HttpFormatError("reply of 【" + desc.toStdString() + "】 refused: larger than "
                                  + std::to_string(kMaxReplyBytes) + " bytes");
        if (a.ok() || !args.header.interceptors || ++attempts > maxRetries || !retryable(a))
            break;
        qCWarning(lcHttp).noquote() << QStringLiteral("【%1】 attempt %2 failed (%3); retrying in %4 s")
                                           .arg(desc).arg(attempts).arg(a.failureText()).arg(retryDelayMs / 1000);
        co_await Clock::current().sleep(retryDelayMs);
    }

    if (a.ok()) {
        const ApiException envelope(envelopeOf(a.body, desc, std::nullopt));
        if (envelope.code() == 200)
            co_return envelope.data();
        qCWarning(lcHttp).noquote() << QStringLiteral("错误描述: %1 %2 %3").arg(desc).arg(envelope.code()).arg(Redact::text(envelope.message()));
        throw envelope;
    }

    qCWarning(lcHttp).noquote() << QStringLiteral("错误描述:%1\n 地址: %2%3\n 参数: %4\n 错误: %5")
                                       .arg(desc, base, path, bodyTrace, a.failureText());
    if (!a.replied)
        throw ApiException(500, noReplyMessage);
    const ApiException envelope(envelopeOf(a.body, desc, a.status));
    if (a.status == 401 && args.navigateOn401) {
        SignInEnd::notify(QStringLiteral("the backend answered HTTP 401 to \"%1\"").arg(desc));
        if (Navigator* nav = Navigator::find(); nav && nav->currentRoute() != signInRoute)
            nav->resetTo(signInRoute);
    }
    throw envelope;
}
