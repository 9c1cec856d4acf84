#pragma once
// Which shop, clerk and terminal the till works as, and whom the shop calls for merchant
// service. Read once when it opens; changes nothing.
#include <QString>
#include <QWidget>

class QPushButton;

class ShopInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit ShopInfoDialog(QWidget* parent = nullptr);
    // The value after a label ("店铺名称:", "用户名:", "手机:", "商户服务:", "联系电话:", "设备编号:").
    QString value(const QString& label) const;
    QPushButton* okButton() const { return m_ok; }

private:
    QPushButton* m_ok;
    QList<std::pair<QString, QString>> m_values;
};

// Opens the dialog and returns at once.
void shopInfoDialog(QWidget* context);
