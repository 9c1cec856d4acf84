#pragma once
// One device on the device page: its kind's picture, the title line, an optional wrapping line
// (a cloud printer's categories), the address in grey, and at the right end its buttons or
// switch. A row without an address shows "—" there.
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

class DeviceCard : public QWidget {
    Q_OBJECT
public:
    enum class Look { danger, outlined, primary };
    DeviceCard(const QString& kind, const QString& title, const QString& extra, const std::optional<QString>& address, QWidget* parent);
    QPushButton* addButton(const QString& text, const QString& name, Look look, std::function<void()> onTap);
    void addRight(QWidget* w);

    QString titleText() const;
    QString extraText() const;
    QString addressText() const;
    QPushButton* button(const QString& name) const;

private:
    QLabel* m_title;
    QLabel* m_extra;
    QLabel* m_address;
    QHBoxLayout* m_right;
};
