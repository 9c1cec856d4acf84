/*
 * Lines up in-memory bytes and open files as a row of chunks and hands them out front to back as
 * one stream. Both factories fill the chunks first and open the device last, so the total is
 * settled before the first read. After that readData moves the index and the read count only
 * forward, and the two availability methods work out what is left from those counts.
 */
#include "utils/http/one_shot_body.h"
#include "utils/http/form_data.h"
#include "utils/utils.h"
#include <QFile>
#include <cstring>
#include <stdexcept>

OneShotBody::OneShotBody(QObject* parent) : QIODevice(parent) {}
OneShotBody::~OneShotBody() = default;

void OneShotBody::addBytes(const QByteArray& b)
{
    if (b.isEmpty())
        return;
    Chunk c;
    c.bytes = b;
    c.size = b.size();
    m_total += c.size;
    m_chunks.push_back(std::move(c));
}

void OneShotBody::addFile(std::unique_ptr<QIODevice> f, qint64 size)
{
    Chunk c;
    c.file = std::move(f);
    c.size = size;
    m_total += size;
    m_chunks.push_back(std::move(c));
}

OneShotBody* OneShotBody::bytes(const QByteArray& data, QObject* parent)
{
    auto* b = new OneShotBody(parent);
    b->addBytes(data);
    b->open(QIODevice::ReadOnly);
    return b;
}

OneShotBody* OneShotBody::multipart(const FormData& form, QByteArray* boundary, QObject* parent)
{
    auto body = std::make_unique<OneShotBody>();
    const QByteArray bnd = "----kavento" + Utils::uuid().toLatin1();
    // A quote, carriage return or line feed in a name would end the quoted value or the header
    // line early, so these are dropped: a"b becomes ab.
    auto quoted = [](QString s) { return s.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).toUtf8(); };
    for (const auto& p : form.parts) {
        QByteArray head = "--" + bnd + "\r\nContent-Disposition: form-data; name=\"" + quoted(p.name) + "\"";
        if (p.filePath.isEmpty()) {
            body->addBytes(head + "\r\n\r\n" + p.value.toUtf8() + "\r\n");
            continue;
        }
        auto f = std::make_unique<QFile>(p.filePath);
        if (!f->open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the file to upload: " + p.filePath.toStdString());
        // The size is taken once, here, and counts towards the total; a file that grows later is
        // still sent only up to this length.
        const qint64 size = f->size();
        body->addBytes(head + "; filename=\"" + quoted(p.fileName) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n");
        body->addFile(std::move(f), size);
        body->addBytes("\r\n");
    }
    body->addBytes("--" + bnd + "--\r\n");
    body->open(QIODevice::ReadOnly);
    if (boundary)
        *boundary = bnd;
    body->setParent(parent);
    return body.release();
}

// Bytes that QIODevice has already pulled into its own buffer are counted in m_read but not yet
// taken by the consumer, so this test and bytesAvailable both add the base class's figure.
bool OneShotBody::atEnd() const { return m_read >= m_total && QIODevice::bytesAvailable() == 0; }

qint64 OneShotBody::bytesAvailable() const { return (m_total - m_read) + QIODevice::bytesAvailable(); }

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_index < m_chunks.size()) {
        Chunk& c = m_chunks[m_index];
        qint64 n = 0;
        if (c.file) {
            n = c.file->read(data + done, qMin(maxSize - done, c.size - m_offset));
            if (n < 0)
                return -1;
            if (n == 0 && m_offset < c.size)
                return -1; // the file shrank while being sent
        } else {
            n = qMin(maxSize - done, c.size - m_offset);
            std::memcpy(data + done, c.bytes.constData() + m_offset, size_t(n));
        }
        done += n;
        m_offset += n;
        if (m_offset >= c.size) {
            ++m_index;
            m_offset = 0;
        }
    }
    m_read += done;
    return done;
}
