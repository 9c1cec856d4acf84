#pragma once
// The advertising pictures of the customer display: one picture at a time, stretched over the
// primary colour, sliding up to the next every interval seconds (800 ms), without end, with
// page dots. A picture that cannot be loaded shows the default picture.
#include <QMap>
#include <QPixmap>
#include <QWidget>

class QNetworkAccessManager;
class QVariantAnimation;
class Timer;

class AdCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 800;
    explicit AdCarousel(QWidget* parent = nullptr);
    void setPictures(const QStringList& urls, int intervalSeconds);
    int currentIndex() const { return m_index; }
    const QStringList& pictures() const { return m_urls; }
    // Moves to the next picture (the interval timer calls it).
    void advance();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void load(const QString& url);
    QStringList m_urls;
    QMap<QString, QPixmap> m_images;
    QMap<QString, double> m_progress;
    int m_index = 0;
    double m_slide = 0; // 0..1 of the move to the next picture
    QNetworkAccessManager* m_net;
    QVariantAnimation* m_anim;
    Timer* m_timer;
};
