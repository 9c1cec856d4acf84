#pragma once
// The notice after a completed recharge or checkout: title, a success mark, the caller's summary
// block and a full-width "确认" button.
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;

class PublicSuccessDialog : public QWidget {
    Q_OBJECT
public:
    PublicSuccessDialog(const QString& title, QWidget* content, QWidget* parent = nullptr);
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QPushButton* m_confirm;
};

QCoro::Task<void> publicSuccessDialog(QWidget* context, const QString& title, QWidget* content);
