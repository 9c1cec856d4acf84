/*
 * Speaks the Socket.IO protocol over one WebSocket and reconnects on its own while a connection is
 * wanted. An attempt runs from opening (the socket) to connecting (the Engine.IO open packet came)
 * to connected (the namespace was granted). Incoming text passes through onTextMessage,
 * onEnginePacket and onSocketPacket, and events end in dispatch. m_state, m_wanted and m_ws tie it
 * together: every way of ending a connection drops the socket and resets the state before a signal
 * goes out, so a slot may connect or disconnect again at once.
 */
#include "service/socket/socket_io_client.h"
#include "common/json_parse.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "utils/utils.h"
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

namespace {
// Socket.IO packet types (the digit after the Engine.IO "4").
constexpr QChar sioConnect = u'0';
constexpr QChar sioDisconnect = u'1';
constexpr QChar sioEvent = u'2';
constexpr QChar sioAck = u'3';
constexpr QChar sioConnectError = u'4';

// Finds a readable reason in the server's refusal: the "message" of an object, a plain string, a
// fixed text for null, and the JSON itself for anything else.
QString errorMessageOf(const Json& data)
{
    if (data.is_object() && data.contains("message") && data["message"].is_string())
        return toQ(data["message"].get<std::string>());
    if (data.is_string())
        return toQ(data.get<std::string>());
    return data.is_null() ? QStringLiteral("connect error") : jsonText(data);
}
} // namespace

// Only prepares the three single-shot timers; no connection is tried until connectToServer is
// called.
SocketIoClient::SocketIoClient(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    Clock& clock = Clock::current();
    m_pingTimer = clock.createTimer(this);
    m_pingTimer->setSingleShot(true);
    connect(m_pingTimer, &Timer::timeout, this, [this] { onTransportClosed(QStringLiteral("ping timeout")); });
    m_connectTimer = clock.createTimer(this);
    m_connectTimer->setSingleShot(true);
    // Limits the whole handshake, from opening the socket to the server's connect packet. The
    // state must be disconnected before scheduleReconnect, which otherwise does nothing. The
    // signal goes first, so that a slot can still call disconnectFromServer and prevent the next
    // attempt.
    connect(m_connectTimer, &Timer::timeout, this, [this] {
        dropSocket();
        m_state = State::disconnected;
        Q_EMIT connectError(QStringLiteral("timeout"));
        scheduleReconnect();
    });
    m_reconnectTimer = clock.createTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &Timer::timeout, this, [this] {
        // Checked again, since the wish or the state may have changed during the wait.
        if (m_wanted && m_state == State::disconnected)
            openTransport();
    });
}

SocketIoClient::~SocketIoClient() { dropSocket(); }

// The text is appended to the URL as it stands, so it must already be percent-encoded. A new query
// takes effect at the next connection attempt.
void SocketIoClient::setQuery(const QString& queryText) { m_query = queryText; }
void SocketIoClient::setQueryMap(const Json& map) { m_query = Utils::encode(map); }

// Only the host part of the configured URL is kept; its own path and query are ignored in favour
// of m_options.path and m_query. A scheme of https or wss gives wss, any other ws, and a path
// "chat" becomes "/chat".
QString SocketIoClient::connectUrl() const
{
    QUrl base(m_options.url);
    QString scheme = base.scheme().toLower();
    scheme = scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? QStringLiteral("wss") : QStringLiteral("ws");
    QString path = m_options.path.isEmpty() ? QStringLiteral("/socket.io/") : m_options.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QString url = scheme + QStringLiteral("://") + base.authority(QUrl::FullyEncoded) + path
                  + QStringLiteral("?EIO=4&transport=websocket");
    if (!m_query.isEmpty())
        url += QLatin1Char('&') + m_query;
    return url;
}

void SocketIoClient::connectToServer()
{
    m_wanted = true;
    if (m_state != State::disconnected)
        return;
    // A waiting reconnection is cancelled, as this call opens the transport itself, and the delays
    // start again from the shortest.
    m_reconnectTimer->stop();
    m_attempts = 0;
    openTransport();
}

void SocketIoClient::openTransport()
{
    dropSocket();
    m_state = State::opening;
    m_sid.clear();
    auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_ws = ws;
    // The query is already percent-encoded; keep it byte for byte ("+" stays "%2B").
    QNetworkRequest request(QUrl::fromEncoded(connectUrl().toUtf8(), QUrl::StrictMode));
    for (const auto& [name, value] : m_options.extraHeaders)
        request.setRawHeader(name, value);
    // The lambdas keep their own ws and compare it with m_ws, so that a late signal from a
    // replaced socket cannot disturb the current one.
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
        if (ws == m_ws)
            onTextMessage(text);
    });
    // Only notes the reason on the socket; the disconnected handler below reads it and does the
    // closing.
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [ws](QAbstractSocket::SocketError) { ws->setProperty("kvError", ws->errorString()); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] {
        if (ws != m_ws)
            return;
        const QString error = ws->property("kvError").toString();
        if (m_state == State::opening && !error.isEmpty())
            onTransportClosed(error); // never opened: the socket's own reason says most
        else
            onTransportClosed(error.isEmpty() ? QStringLiteral("transport close") : QStringLiteral("transport error"));
    });
    m_connectTimer->start(m_options.connectTimeoutMs);
    ws->open(request);
}

void SocketIoClient::disconnectFromServer()
{
    // Cleared even when nothing is connected, which also stops a reconnection that is still
    // waiting.
    m_wanted = false;
    m_reconnectTimer->stop();
    if (m_state == State::disconnected)
        return;
    const bool wasConnected = m_state == State::connected;
    // "41" is an Engine.IO message holding a Socket.IO disconnect. It has to go out before
    // dropSocket closes the transport.
    if (wasConnected)
        sendRaw(QStringLiteral("41"));
    stopTimers();
    dropSocket();
    m_state = State::disconnected;
    m_sid.clear();
    // Given only if the handshake had finished; an attempt broken off earlier ends without a
    // signal.
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

// While not connected, the frame waits in m_sendBuffer and goes out after the next successful
// handshake. Use emitIfConnected for data that would be stale by then.
void SocketIoClient::emitEvent(const QString& event, const Json& data)
{
    Json packet = Json::array({toStd(event), data});
    const QString frame = QStringLiteral("42") + jsonText(packet);
    if (m_state == State::connected)
        sendRaw(frame);
    else
        m_sendBuffer.push_back(frame);
}

bool SocketIoClient::emitIfConnected(const QString& event, const Json& data)
{
    if (m_state != State::connected || !m_ws)
        return false;
    // The replace handler turns invalid UTF-8 into replacement characters, where the default would
    // throw.
    return sendFrameIfConnected(eventFrame(event, data.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// dataJson is spliced in unparsed, so it must be one valid JSON value. Event "a" with the data 1
// gives 42["a",1].
QString SocketIoClient::eventFrame(const QString& event, std::string_view dataJson)
{
    const std::string name = Json(toStd(event)).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string frame;
    // The 5 covers "42[", the comma and the closing bracket.
    frame.reserve(name.size() + dataJson.size() + 5);
    frame += "42[";
    frame += name;
    frame += ',';
    frame += dataJson;
    frame += ']';
    return QString::fromUtf8(frame.data(), qsizetype(frame.size()));
}

// True means that the frame was handed to the socket, not that the server has received it.
bool SocketIoClient::sendFrameIfConnected(const QString& frame)
{
    if (m_state != State::connected || !m_ws)
        return false;
    sendRaw(frame);
    m_ws->flush();
    return true;
}

// An event may have several handlers, which run in the order they were added; off removes them all
// together.
void SocketIoClient::on(const QString& event, Handler handler) { m_handlers[event].push_back(std::move(handler)); }
void SocketIoClient::off(const QString& event) { m_handlers.erase(event); }

void SocketIoClient::sendRaw(const QString& frame)
{
    if (m_ws)
        m_ws->sendTextMessage(frame);
}

void SocketIoClient::flushBuffer()
{
    // The buffer is emptied before sending, so that the loop walks a list nobody else can add to.
    auto frames = std::move(m_sendBuffer);
    m_sendBuffer.clear();
    for (const QString& f : frames)
        sendRaw(f);
}

void SocketIoClient::onTextMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    // A message of exactly maxMessageChars still passes. A longer one is dropped whole, and the
    // connection stays open.
    if (text.size() > maxMessageChars) {
        // No pushed change is this big: read, it would stall the till for seconds.
        LoggerService::log(QStringLiteral("socket message of %1 characters refused (at most %2): %3")
                               .arg(text.size())
                               .arg(maxMessageChars)
                               .arg(text.left(60)));
        return;
    }
    onEnginePacket(text.at(0), QStringView(text).mid(1));
}

void SocketIoClient::onEnginePacket(QChar type, QStringView body)
{
    switch (type.unicode()) {
    case u'0': { // open: {"sid", "upgrades", "pingInterval", "pingTimeout", "maxPayload"}
        // If the packet cannot be read, the interval and timeout already held stay in force and
        // the handshake goes on.
        const auto open = readJson(body.toString());
        if (open && open->is_object()) {
            m_pingInterval = open->value("pingInterval", qint64(25000));
            m_pingTimeout = open->value("pingTimeout", qint64(20000));
        }
        resetPingTimeout();
        m_state = State::connecting;
        // "40" asks for the default namespace; the server's answer to it makes the state
        // connected.
        sendRaw(QStringLiteral("40"));
        break;
    }
    case u'1': // the server closes the transport
        onTransportClosed(QStringLiteral("transport close"));
        break;
    case u'2':
        resetPingTimeout();
        // The pong returns the ping's own body, so "2probe" is answered with "3probe".
        sendRaw(QStringLiteral("3") + body.toString());
        Q_EMIT ping();
        break;
    case u'4':
        onSocketPacket(body);
        break;
    default: // pong, upgrade, noop: nothing to do over a plain WebSocket
        break;
    }
}

// Takes a packet apart from left to right: type, optional namespace with a comma, optional ack
// digits, JSON. For example 2/,17["a",1] is an event in the namespace "/" with ack id 17 and the
// array as payload.
void SocketIoClient::onSocketPacket(QStringView packet)
{
    if (packet.isEmpty())
        return;
    const QChar type = packet.at(0);
    QStringView rest = packet.mid(1);
    // Only the default namespace is used; a packet of another one is not ours.
    if (rest.startsWith(u'/')) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView nsp = comma < 0 ? rest : rest.left(comma);
        if (nsp != u"/")
            return;
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    }
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    const QString ackId = rest.left(digits).toString();
    rest = rest.mid(digits);
    std::optional<Json> payload;
    if (!rest.isEmpty()) {
        const QByteArray text = rest.toUtf8();
        auto parsed = parseJsonChecked(std::string_view(text.constData(), size_t(text.size())));
        // Unreadable JSON is logged but does not end the handling: a connect packet still
        // connects, only without a sid, while an event is dropped further down.
        if (!parsed.value)
            LoggerService::log(QStringLiteral("socket packet refused: ") + QString::fromStdString(parsed.error));
        payload = std::move(parsed.value);
    }

    if (type == sioConnect) {
        m_connectTimer->stop();
        m_state = State::connected;
        m_attempts = 0;
        m_sid = payload && payload->is_object() ? toQ(payload->value("sid", std::string())) : QString();
        // Frames that were waiting go out before the connected signal, and so ahead of whatever
        // its slots send.
        flushBuffer();
        Q_EMIT connected();
    } else if (type == sioDisconnect) {
        // The server sent us away: no reconnection until asked again.
        m_wanted = false;
        // The shared closing path asks for a reconnection too, but scheduleReconnect declines now
        // that m_wanted is false.
        onTransportClosed(QStringLiteral("io server disconnect"));
    } else if (type == sioConnectError) {
        // A refusal by the server is final as well: repeating the same request is left to the next
        // connectToServer.
        m_wanted = false;
        stopTimers();
        dropSocket();
        m_state = State::disconnected;
        Q_EMIT connectError(errorMessageOf(payload.value_or(Json())));
    } else if (type == sioEvent) {
        if (!ackId.isEmpty()) // the server waits for an answer we do not give: answer empty
            sendRaw(QStringLiteral("43") + ackId + QStringLiteral("[]"));
        // An event must be an array with its name as the first element; the elements after it are
        // the arguments.
        if (!payload || !payload->is_array() || payload->empty() || !(*payload)[0].is_string())
            return;
        Json args = *payload;
        const QString name = toQ(args[0].get<std::string>());
        args.erase(args.begin());
        dispatch(name, args);
    } else if (type == sioAck) {
        // no acknowledgement is ever asked for
    }
    // binary packets are not used by this channel
}

// The signal carries all the arguments, the registered handlers only the first, or null when there
// is none.
void SocketIoClient::dispatch(const QString& event, const Json& args)
{
    Q_EMIT eventReceived(event, args);
    auto it = m_handlers.find(event);
    if (it == m_handlers.end())
        return;
    const Json first = args.empty() ? Json() : args[0];
    const auto handlers = it->second; // a handler may change the list
    for (const Handler& h : handlers) {
        // Caught for each handler, so that one that throws neither keeps the others from running
        // nor lets the exception escape into Qt's event loop.
        try {
            h(first);
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("socket event ") + event + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        } catch (...) {
            LoggerService::log(QStringLiteral("socket event ") + event + QStringLiteral(": unknown error"));
        }
    }
}

void SocketIoClient::onTransportClosed(const QString& reason)
{
    // Several causes can report the same loss; the first one handles it and the rest end here.
    if (m_state == State::disconnected)
        return;
    const bool wasConnected = m_state == State::connected;
    stopTimers();
    dropSocket();
    m_state = State::disconnected;
    m_sid.clear();
    if (wasConnected)
        Q_EMIT disconnected(reason);
    else
        Q_EMIT connectError(reason);
    // Comes after the signals, so a slot that called disconnectFromServer or connectToServer has
    // already settled the matter and the checks in scheduleReconnect hold.
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    if (!m_wanted || !m_options.reconnection || m_state != State::disconnected)
        return;
    qint64 delay = m_options.reconnectionDelayMs;
    // Doubles once per earlier attempt. With a base of 1000 and a maximum of 5000 the delays are
    // 1000, 2000, 4000, then 5000. Stopping at the maximum also keeps the value from overflowing
    // after many attempts.
    for (int i = 0; i < m_attempts && delay < m_options.reconnectionDelayMaxMs; ++i)
        delay *= 2;
    delay = std::min(delay, m_options.reconnectionDelayMaxMs);
    ++m_attempts;
    m_reconnectTimer->start(delay);
}

// Each ping from the server moves the deadline on. With 25000 and 20000 the connection counts as
// lost after 45 seconds without one.
void SocketIoClient::resetPingTimeout() { m_pingTimer->start(m_pingInterval + m_pingTimeout); }

// Leaves m_reconnectTimer alone; the callers that must stop it do so themselves.
void SocketIoClient::stopTimers()
{
    m_pingTimer->stop();
    m_connectTimer->stop();
}

void SocketIoClient::dropSocket()
{
    if (!m_ws)
        return;
    QWebSocket* ws = m_ws;
    // Cleared and disconnected before close(), so that closing cannot come back as a lost
    // connection. deleteLater is needed because this may run inside one of the socket's own
    // signals.
    m_ws = nullptr;
    ws->disconnect(this);
    ws->close();
    ws->deleteLater();
}
