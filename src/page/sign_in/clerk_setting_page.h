#pragma once
// "/clerk-setting": the signed-in clerk's profile (mobile, name, staff number, largest discount)
// with the password change.
#include <QWidget>
#include <qcoro/qcorotask.h>

class ClerkSettingController;
class QLabel;

class ClerkSettingPage : public QWidget {
    Q_OBJECT
public:
    explicit ClerkSettingPage(QWidget* parent = nullptr);
    ClerkSettingController* controller() const { return m_controller; }
    // Opens the password dialog (fresh, empty fields); completes when it closes.
    QCoro::Task<void> updatePassword();
    // The value shown after a label ("手机：", "姓名：", "编号：", "最大优惠金额：").
    QString lineText(const QString& label) const;

private:
    ClerkSettingController* m_controller;
    QList<QLabel*> m_lines;
};
