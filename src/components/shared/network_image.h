#pragma once
// A picture fetched from an address: a small progress ring while it loads, the fallback picture
// when the address is empty or the picture cannot be fetched or read.
#include <QPixmap>
#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

class Timer;

class NetworkImage : public QWidget {
    Q_OBJECT
public:
    NetworkImage(const QString& url, QPixmap fallback, QSize size, QWidget* parent = nullptr);
    ~NetworkImage() override;
    bool isLoading() const { return m_reply != nullptr; }
    // The picture shown (the fallback until the fetched one is there).
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void finished();
    QPixmap m_fallback;
    QPixmap m_pixmap;
    QPointer<QNetworkReply> m_reply;
    Timer* m_spin = nullptr;
    int m_angle = 0;
};
