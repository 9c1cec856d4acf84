#pragma once
// The reset question of the settings page. "确认" runs the caller's checks and closes only when
// they pass; "取消" closes. A tap beside it does not close it.
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;

class ResetTerminalDialog : public QWidget {
    Q_OBJECT
public:
    explicit ResetTerminalDialog(std::function<QCoro::Task<bool>()> onConfirm, QWidget* parent = nullptr);
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<QCoro::Task<bool>()> m_onConfirm;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    bool m_busy = false;
};

QCoro::Task<bool> resetTerminalDialog(QWidget* context, std::function<QCoro::Task<bool>()> onConfirm);
