#pragma once
// "添加熟客": a person ("个人") or a company ("公司", with its name), name, telephone and a remark.
// "确认" flags the fields that fail (no message) or sends the customer through the open page's
// controller; a refusal shows its toast and the dialog stays with what was typed.
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class PublicTextField;
class QPushButton;

class AddCustomerDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddCustomerDialog(QWidget* parent = nullptr);

    void setCompany(bool company);
    bool company() const { return m_company; }
    QCoro::Task<void> confirm();
    PublicTextField* field(const QString& key) const; // "phone", "name", "companyName", "remark"
    QPushButton* kindButton(bool company) const { return company ? m_companyBox : m_personBox; }
    QPushButton* confirmButton() const { return m_confirm; }
    const QSet<QString>& errors() const { return m_errors; }

private:
    void paintKind();
    bool m_company = false;
    bool m_busy = false;
    QSet<QString> m_errors;
    PublicTextField* m_phone;
    PublicTextField* m_name;
    PublicTextField* m_companyName;
    PublicTextField* m_remark;
    QWidget* m_companyRow;
    QPushButton* m_personBox;
    QPushButton* m_companyBox;
    QPushButton* m_confirm;
};

// True when a customer was added; nothing when the dialog was closed.
QCoro::Task<std::optional<bool>> addCustomerDialog(QWidget* context);
