#pragma once
// The frame the scan-code and SMS-code payment dialogs share: 1100 x 880 on light grey, a dark
// header with the pay type's name and the close mark, the scan picture in a column on the left,
// and the dialog's own panel on the right; with the amount row, the code field and the wait
// panel's buttons that both use.
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class PayDialogFrame : public QWidget {
    Q_OBJECT
public:
    PayDialogFrame(const QString& title, QWidget* parent);
    QVBoxLayout* right() const { return m_right; }

    // "<payName>:" in light green and the amount, on a dark box.
    static QWidget* amountRow(const QString& payName, const QString& amount, QWidget* parent);
    // The read-only code field: centred yellow text on a translucent black box, with its hint.
    static QLabel* codeField(const QString& hint, QWidget* parent);
    // The wait panel's buttons in muted red: outlined, or filled.
    static QPushButton* waitButton(const QString& text, bool filled, QWidget* parent);

Q_SIGNALS:
    void closeClicked();

private:
    QVBoxLayout* m_right;
};
