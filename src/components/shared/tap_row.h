#pragma once
// A plain widget that reports a tap (a press released inside it): member areas, links and
// switches that are rows of text rather than buttons.
#include <QWidget>
#include <functional>

class TapRow : public QWidget {
    Q_OBJECT
public:
    explicit TapRow(std::function<void()> onTap, QWidget* parent);
    explicit TapRow(QWidget* parent) : TapRow({}, parent) {}
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};
