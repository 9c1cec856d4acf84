#pragma once
// "数据下载": runs the full master-data download again while the till is in use, to repair
// local data. While it runs a bar replaces the buttons and the dialog cannot be closed; when
// it has finished the dialog closes and the printers, the selling screen and the table floor reload.
#include "state/startup/data_sync_state.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class LinearProgressBar;
class QLabel;
class QPushButton;

class DownSystemDataDialog : public QWidget {
    Q_OBJECT
public:
    explicit DownSystemDataDialog(QWidget* parent = nullptr);
    DataSyncState& state() { return m_state; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* progressLabel() const { return m_progressText; }
    QLabel* statusLabel() const { return m_status; }
    LinearProgressBar* bar() const { return m_bar; }
    // Runs the download (the action of "下载"); true when every step succeeded.
    QCoro::Task<bool> download();
    bool isRunning() const { return m_running; }

private:
    void refresh();
    void close();

    DataSyncState m_state;
    QLabel* m_progressText;
    QLabel* m_status;
    QWidget* m_buttons;
    QPushButton* m_cancel;
    QPushButton* m_download;
    LinearProgressBar* m_bar;
    bool m_running = false;
};

QCoro::Task<void> downSystemDataDialog(QWidget* context);
