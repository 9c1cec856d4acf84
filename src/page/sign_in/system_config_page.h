#pragma once
// "/setting/system-config": the cash-desk settings as the back office set them (read only) and
// the upload of the log files, over the till's background picture.
#include <QPixmap>
#include <QWidget>

class SystemConfigController;
class QPushButton;
class QVBoxLayout;

class SystemConfigPage : public QWidget {
    Q_OBJECT
public:
    explicit SystemConfigPage(QWidget* parent = nullptr);
    SystemConfigController* controller() const { return m_controller; }
    QPushButton* uploadButton() const { return m_upload; }
    // The selected chips of a line ("货币符号", "保留小数位"), the position of a toggle line
    // ("自动锁屏", "语音通知": "开启" or "关闭"), the text of "备用金".
    QStringList selectedChips(const QString& label) const;
    QString toggleText(const QString& label) const;
    QString prepareAmountText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    SystemConfigController* m_controller;
    QWidget* m_settings = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QPushButton* m_upload = nullptr;
    QPixmap m_background;
};
