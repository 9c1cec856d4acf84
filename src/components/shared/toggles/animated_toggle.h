#pragma once
// A two-option switch: a track with both labels and a sliding knob that carries the chosen one.
// Only a tap on the track (not on the knob) switches it; without a callback it only displays.
#include <QColor>
#include <QWidget>
#include <functional>

class QVariantAnimation;

enum class AnimatedToggleShape { standard, square };

class AnimatedToggle : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 400;
    AnimatedToggle(QStringList values, std::function<void(int)> onToggle, double width, double height, double fontSize,
                   QColor backgroundColor, QColor primaryColor, bool initialPosition, QColor textColor,
                   AnimatedToggleShape shape = AnimatedToggleShape::standard, QWidget* parent = nullptr);

    // True while the first option is chosen.
    bool position() const { return m_position; }
    // A rebuild with another initial position keeps the knob where it is.
    void setInitialPosition(bool) {}
    // Where the knob stands (its end, also while it slides there).
    QRectF knobRect() const;
    AnimatedToggleShape shape() const { return m_shape; }
    // An on/off switch: the knob in offKnob while the second option (off) is chosen, and a
    // round mark before its label, filled when on and empty when off.
    void setOffLook(QColor offKnob);
    // The knob's colour as it is drawn now.
    QColor knobColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRectF knobRectAt(double pos) const;
    QStringList m_values;
    std::function<void(int)> m_onToggle;
    double m_knobHeight;
    double m_fontSize;
    QColor m_background, m_primary, m_text;
    bool m_position;
    AnimatedToggleShape m_shape;
    double m_knobPos; // 0 at the left end, 1 at the right end
    QColor m_offKnob;  // invalid: the knob keeps the primary colour when off
    QVariantAnimation* m_anim;
};
