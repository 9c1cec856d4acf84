#pragma once
// "/exit-data-sync": "同步云端数据", the number of changes still to send in large type,
// "正在与云服务器同步", and "取消同步，直接退出".
#include <QPixmap>
#include <QWidget>

class ExitDataSyncController;
class QLabel;
class QPushButton;

class ExitDataSyncPage : public QWidget {
    Q_OBJECT
public:
    explicit ExitDataSyncPage(QWidget* parent = nullptr);
    QLabel* countLabel() const { return m_count; }
    QPushButton* leaveButton() const { return m_leave; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ExitDataSyncController* m_controller;
    QPixmap m_background;
    QLabel* m_count;
    QPushButton* m_leave;
};
