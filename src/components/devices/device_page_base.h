#pragma once
// The device pages' ground: the till's background picture stretched behind them, and a tap on
// an empty part of the page takes the keyboard focus from any text field.
#include <QPixmap>
#include <QWidget>

class DevicePageBase : public QWidget {
    Q_OBJECT
public:
    explicit DevicePageBase(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPixmap m_background;
};
