#pragma once
// The one yes/no question of the till: true for the right button, false for the left one,
// nothing when closed with the close mark. A tap beside it does not close it.
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;

struct ConfirmTexts {
    QString title = QStringLiteral("提示");
    QString confirmText = QStringLiteral("确认");
    QString cancelText = QStringLiteral("取消");
};

class PublicConfirmDialog : public QWidget {
    Q_OBJECT
public:
    PublicConfirmDialog(const QString& message, const ConfirmTexts& texts, QWidget* parent = nullptr);
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

QCoro::Task<std::optional<bool>> publicConfirmDialog(QWidget* context, const QString& message, ConfirmTexts texts = {});
