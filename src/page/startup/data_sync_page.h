#pragma once
// "/data-sync": the title ("初始化基础数据" while the download runs, else "初始化服务"), the
// percent while it runs, the status line, "跳过初始化" or "刷新重试", and the version line, over
// the background picture. Without a cashier screen to go on to it says so and offers "退出登录".
#include <QPixmap>
#include <QWidget>

class DataSyncController;
class QLabel;
class QPushButton;

class DataSyncPage : public QWidget {
    Q_OBJECT
public:
    explicit DataSyncPage(QWidget* parent = nullptr);
    DataSyncController* controller() const { return m_controller; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* percentLabel() const { return m_percent; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* signOutButton() const { return m_signOut; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    DataSyncController* m_controller;
    QPixmap m_background;
    QLabel* m_title;
    QLabel* m_percent;
    QLabel* m_status;
    QPushButton* m_skip;
    QPushButton* m_retry;
    QPushButton* m_signOut;
};
