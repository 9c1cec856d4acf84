#pragma once
// "备注": one free-text remark of an order, several lines, for the system keyboard. Completes
// with the text exactly as typed when confirmed, or nothing when closed.
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class PublicTextField;
class QPushButton;

class OrderRemarkDialog : public QWidget {
    Q_OBJECT
public:
    explicit OrderRemarkDialog(const QString& remark, QWidget* parent = nullptr);
    PublicTextField* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    PublicTextField* m_field;
    QPushButton* m_confirm;
};

QCoro::Task<std::optional<QString>> orderRemarkDialog(QWidget* context, QString remark);
