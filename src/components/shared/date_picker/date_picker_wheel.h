#pragma once
// One scrolling wheel of the date picker: entries of a fixed height, 150 units of padding above
// and below, a middle band framed by two grey lines, white fades top and bottom. A mouse drags it
// like a finger; when the drag ends it snaps to the nearer entry.
#include <QWidget>
#include <functional>

class QVariantAnimation;

class DatePickerWheel : public QWidget {
    Q_OBJECT
public:
    DatePickerWheel(double itemExtent, QWidget* parent = nullptr);
    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return m_entries; }
    double offset() const { return m_offset; }
    // Moves the list (clamped to its range) as a drag would; idle() ends the drag.
    void setOffset(double offset);
    void idle();
    double maxOffset() const;
    // Offset to entry index: the whole part, plus one from half an entry on.
    static int indexForOffset(double offset, double itemExtent);
    // Snap time: one second per entry of distance.
    static int durationMs(double distance, double itemExtent);
    bool isAnimating() const;

    std::function<void(double)> onScroll; // every change of the offset
    std::function<void()> onIdle;         // a user scroll ended

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

public:
    void animateTo(double target);

private:
    QStringList m_entries;
    double m_extent;
    double m_offset = 0;
    double m_pressY = 0;
    double m_pressOffset = 0;
    bool m_dragging = false;
    QVariantAnimation* m_anim;
};
