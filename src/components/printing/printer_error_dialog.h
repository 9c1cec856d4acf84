#pragma once
// "打印错误提示": a failed print job's question ("设备[X]连接失败，重新打印吗？"). "取消" closes it;
// "补打" closes it and opens the print-task history, unless the history is on screen already,
// where the cashier chooses what to print again. Each failure opens its own dialog.
#include <QWidget>

class PrinterErrorDialog : public QWidget {
    Q_OBJECT
public:
    explicit PrinterErrorDialog(const QString& message, QWidget* parent = nullptr);
    QString message() const { return m_message; }

Q_SIGNALS:
    void reprintChosen();

private:
    QString m_message;
};

// Opens the dialog and returns at once.
void printerErrorDialog(QWidget* context, const QString& message);
