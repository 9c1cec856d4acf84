#pragma once
// "系统更新": the offered version and its release notes; "确认" downloads the installer (a bar
// while it runs), then "重新下载" and "安装". Opened by the sign-in page and the cashier screen.
#include "model/update_version_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class AppUpdateController;
class LinearProgressBar;
class QLabel;
class QPushButton;

class AppUpdateDialog : public QWidget {
    Q_OBJECT
public:
    AppUpdateDialog(AppUpdateController* controller, QWidget* parent = nullptr);
    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }
    LinearProgressBar* bar() const { return m_bar; }

private:
    void refresh();
    AppUpdateController* m_controller;
    QWidget* m_buttons;
    QPushButton* m_left;
    QPushButton* m_right;
    LinearProgressBar* m_bar;
};

// Completes when the dialog is closed; a refused version opens nothing.
QCoro::Task<void> appUpdateDialog(QWidget* context, UpdateVersionInfoEntity version);
