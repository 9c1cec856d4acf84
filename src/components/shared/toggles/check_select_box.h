#pragma once
// A bordered, selectable box with a title (and an optional second line) and a check mark in its
// top-right corner: primary colour when selected, grey when not. A tap is reported (clicked); the
// owner decides what it selects.
#include <QWidget>
#include <optional>

class CheckSelectBox : public QWidget {
    Q_OBJECT
public:
    CheckSelectBox(QString title, std::optional<QString> subtitle, double height, bool selected, QWidget* parent = nullptr);
    void setSelected(bool s);
    bool selected() const { return m_selected; }
    QColor markColor() const;
    QColor titleColor() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_title;
    std::optional<QString> m_subtitle;
    double m_height;
    bool m_selected;
};
