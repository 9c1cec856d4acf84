#pragma once
// A request body that can be read only once. Qt's HTTP stack quietly sends a request a second
// time when the connection closes before any reply, even a POST; a body that cannot be rewound
// turns that into a plain failure, so every repeat is the retry policy's own and a document is
// never posted twice behind the caller's back.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

struct FormData;

class OneShotBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotBody(QObject* parent = nullptr);
    ~OneShotBody() override;

    // A body of bytes.
    static OneShotBody* bytes(const QByteArray& data, QObject* parent = nullptr);
    // A multipart/form-data body (files streamed from disk); throws std::runtime_error when a
    // file cannot be read. boundary receives the boundary to name in the content type.
    static OneShotBody* multipart(const FormData& form, QByteArray* boundary, QObject* parent = nullptr);

    qint64 totalSize() const { return m_total; }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Chunk {
        QByteArray bytes;
        std::unique_ptr<QIODevice> file;
        qint64 size = 0;
    };
    void addBytes(const QByteArray& b);
    void addFile(std::unique_ptr<QIODevice> f, qint64 size);

    std::vector<Chunk> m_chunks;
    size_t m_index = 0;   // the chunk being read
    qint64 m_offset = 0;  // read position inside it
    qint64 m_total = 0;
    qint64 m_read = 0;
};
