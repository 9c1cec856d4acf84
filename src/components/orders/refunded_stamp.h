#pragma once
// The stamp "已退" of a fully refunded order: red text in a red frame, turned by 0.4 radians. It
// lies over its parent at the given place and lets taps through.
#include <QWidget>

class RefundedStamp : public QWidget {
    Q_OBJECT
public:
    explicit RefundedStamp(QWidget* parent, double size = 36);
    QString text() const { return QStringLiteral("已退"); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_size;
};
