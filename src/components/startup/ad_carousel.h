#pragma once
// The advertising pictures of the customer display: one picture at a time, stretched over the
// primary colour, sliding up to the next every interval seconds (800 ms), without end, with
// page dots; the pages before and after show at the box's top and bottom edges. A picture that
// cannot be loaded shows the default picture.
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
    // Each page is this fraction of the pictures' box, whose sides stand as 1360 : 1080.
    static constexpr double kViewportFraction = 0.9;
    static constexpr double kAspectWidth = 1360, kAspectHeight = 1080;
    explicit AdCarousel(QWidget* parent = nullptr);
    void setPictures(const QStringList& urls, int intervalSeconds);
    int currentIndex() const { return m_index; }
    const QStringList& pictures() const { return m_urls; }
    // Moves to the next picture (the interval timer calls it).
    void advance();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF viewport() const;
    // Where the page `offset` places from the one shown stands now (during a slide too).
    QRectF pageRect(int offset) const;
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
