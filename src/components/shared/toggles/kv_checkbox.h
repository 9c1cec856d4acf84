#pragma once
// A square checkbox, green when checked. The owner holds the state: a tap reports the opposite of
// the value, and the look changes when the owner sets the new value.
#include <QColor>
#include <QWidget>
#include <functional>

class KvCheckbox : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb activeColor = 0xFF00A833;
    KvCheckbox(double size, bool value, std::function<void(bool)> onChanged, QColor inactiveBorderColor, QWidget* activeIcon = nullptr, QWidget* parent = nullptr);
    // The white tick shown on the green of a checked box (an activeIcon), size design units.
    static QWidget* tick(double size);
    void setValue(bool v);
    bool value() const { return m_value; }
    // The form field's value: what the last tap asked for (false at first).
    bool fieldValue() const { return m_field; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void tap();
    bool m_value;
    bool m_field = false;
    std::function<void(bool)> m_onChanged;
    QColor m_inactiveBorder;
    QWidget* m_icon;
};
