#pragma once
// Time-ordered 64-bit order ids: milliseconds since 2024-01-01 00:00 (UTC+8) in bits 22 and up,
// a node number in bits 12-21 and a sequence in bits 0-11. One generator per process, so two
// controllers can never hand out the same id in one millisecond; the node comes from the
// terminal id so that two tills of a shop do not collide either.
#include <QDateTime>
#include <QString>
#include <cstdint>

class Snowflake {
public:
    static constexpr qint64 epoch = 1704038400000;
    static constexpr int nodeBits = 10;
    static constexpr int sequenceBits = 12;
    static constexpr int maxNodeId = (1 << nodeBits) - 1;
    static constexpr int sequenceMax = (1 << sequenceBits) - 1;
    static constexpr int nodeShift = 12;
    static constexpr int timestampShift = 22;

    // Throws std::invalid_argument "Node ID can't be greater than 1023".
    explicit Snowflake(int nodeId = 100);

    // The process's generator (registered on first use with the node of the stored terminal).
    static Snowflake& instance();
    // A node number in 0..1023 from a terminal id (stable for the same id).
    static int nodeFromTerminalId(const QString& terminalId);

    // The next id for that time; a time before the last id's makes the next id after that one.
    // Throws std::runtime_error "Time is moving backwards. ..." for a time before the epoch.
    qint64 generate(const QDateTime& at);
    qint64 generate(qint64 atMs);
    // The decimal id followed by five random digits: the id of an order record.
    QString getRoundId(const QDateTime& at);
    int nodeId() const { return m_node; }

private:
    int m_node;
    qint64 m_sequence = 0;
    qint64 m_lastTime = -1;
};
