#include "utils/snowflake.h"
#include "common/clock.h"
#include "common/registry.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QCryptographicHash>
#include <stdexcept>

Snowflake::Snowflake(int nodeId) : m_node(nodeId)
{
    if (nodeId > maxNodeId || nodeId < 0)
        throw std::invalid_argument("Node ID can't be greater than " + std::to_string(maxNodeId));
}

int Snowflake::nodeFromTerminalId(const QString& terminalId)
{
    const QByteArray h = QCryptographicHash::hash(terminalId.toUtf8(), QCryptographicHash::Md5);
    const quint32 v = (quint32(quint8(h[0])) << 8) | quint8(h[1]);
    return int(v % quint32(maxNodeId + 1));
}

Snowflake& Snowflake::instance()
{
    auto& reg = Registry::instance();
    if (auto* s = reg.find<Snowflake>())
        return *s;
    QString id;
    if (auto t = PreferenceUtils::instance().getMap(PreferencesKey::terminal); t && t->contains("id") && (*t)["id"].is_string())
        id = QString::fromStdString((*t)["id"].get<std::string>());
    return *reg.put(std::make_shared<Snowflake>(id.isEmpty() ? 100 : nodeFromTerminalId(id)));
}

qint64 Snowflake::generate(const QDateTime& at) { return generate(at.toMSecsSinceEpoch()); }

qint64 Snowflake::generate(qint64 t)
{
    // One generator serves the whole till: an id asked for an earlier time than the last one
    // (a table opened at the time it was tapped, while the sync made an id meanwhile) goes on
    // from the last one, so that it is still unique and in order.
    if (t < m_lastTime)
        t = m_lastTime;
    if (t == m_lastTime) {
        m_sequence = (m_sequence + 1) & sequenceMax;
        if (m_sequence == 0) {
            // 4096 ids in one millisecond: wait for the clock to pass it. A clock that does not
            // move (virtual time) would spin for ever, so after a long spin take the next one.
            qint64 now = Clock::current().nowMs();
            for (int spins = 0; now <= m_lastTime; ++spins)
                now = spins < 1000000 ? Clock::current().nowMs() : m_lastTime + 1;
            t = now;
        }
    } else {
        m_sequence = 0;
    }
    m_lastTime = t;
    if (t < epoch)
        throw std::runtime_error("Time is moving backwards.  Refusing to generate id for " + std::to_string(epoch - t) + " milliseconds");
    return ((t - epoch) << timestampShift) | (qint64(m_node) << nodeShift) | m_sequence;
}

QString Snowflake::getRoundId(const QDateTime& at) { return QString::number(generate(at)) + Utils::randomBit(5); }
