#pragma once
// The running shift's petty cash ("备用金"), which the hand-over records beside its figures. The
// value typed goes into the cash configuration the cashier screen holds, which keeps it for the
// rest of the shift (across a restart); nothing is sent.
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLineEdit;

class PettyCashDialog : public QWidget {
    Q_OBJECT
public:
    explicit PettyCashDialog(double current, QWidget* parent = nullptr);
    ~PettyCashDialog() override;

    void onKey(const QString& key);
    void confirm();
    QString amountText() const { return m_text; }
    QLineEdit* amountField() const { return m_amount; }

private:
    QString m_text;
    QString m_handler;
    QLineEdit* m_amount;
};

// Completes when the dialog has closed.
QCoro::Task<void> pettyCashDialog(double current);
