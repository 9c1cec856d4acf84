#pragma once
// A plus / value / minus stepper; the value can also be typed through the number dialog.
// Plus and minus step by 1 in exact decimals and do nothing where the step would leave the
// range from the minimum (0 unless given) to 9999999: a quantity below 1 stays as it is. The
// value shows up to 3 decimals without trailing zeros, as weights are booked.
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

class NumberAddSubGroupWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double maxValue = 9999999;
    NumberAddSubGroupWidget(std::function<void(double)> onChanged, double value, std::optional<double> min = std::nullopt, QWidget* parent = nullptr);

    // The owner's rebuild: the shown value becomes the owner's value.
    void setValue(double v);
    // "2.125", "0.5", "27".
    static QString textOf(double v);
    double value() const { return m_value; }
    void plus();
    void minus();
    // Opens the number dialog ("数量") and takes what is typed.
    void typeValue();
    QToolButton* plusButton() const { return m_plus; }
    QToolButton* minusButton() const { return m_minus; }
    QWidget* valueArea() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void change(double v);
    std::function<void(double)> m_onChanged;
    double m_value = 0;
    double m_min;
    QToolButton* m_plus;
    QToolButton* m_minus;
    QLabel* m_label;
};
