/*
 * Shows the form for a new on-account customer and sends it through the customer list controller.
 * The chosen kind, person or company, is one flag that drives the button colours, the company name
 * row and the checks made on confirming. Confirming reads the fields, marks the failing ones, and
 * otherwise waits for the controller with the button disabled. The dialog ends with true on
 * success; a refusal makes it usable again.
 */
#include "components/members/add_customer_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/public_text_field.h"
#include "controller/members/customer_account_list_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddCustomerDialog::AddCustomerDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(900), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("添加熟客"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(40), Scale::hi(20), Scale::wi(40), Scale::hi(30));
    col->setSpacing(Scale::hi(16));
    auto* kind = new QHBoxLayout();
    auto* kindLabel = new QLabel(QStringLiteral("类型"), box);
    kindLabel->setFont(MyThemeData::font(Scale::sp(24)));
    kind->addWidget(kindLabel);
    kind->addSpacing(Scale::wi(20));
    auto kindBox = [box, kind](const QString& t, const char* name) {
        auto* b = new QPushButton(t, box);
        b->setObjectName(QString::fromLatin1(name));
        // Without focus on the kind buttons, switching the kind leaves the keyboard focus in the
        // field being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(Scale::wi(160), Scale::hi(56));
        kind->addWidget(b);
        return b;
    };
    m_personBox = kindBox(QStringLiteral("个人"), "kindPerson");
    m_companyBox = kindBox(QStringLiteral("公司"), "kindCompany");
    kind->addStretch(1);
    connect(m_personBox, &QPushButton::clicked, this, [this] { setCompany(false); });
    connect(m_companyBox, &QPushButton::clicked, this, [this] { setCompany(true); });
    col->addLayout(kind);

    // These options are shared by company name, name and telephone, the three fields that
    // confirm() can flag. The remark gets fresh options below, as it takes no part in the check.
    PublicTextField::Options required;
    required.request = true;
    m_companyRow = new QWidget(box);
    auto* cr = new QVBoxLayout(m_companyRow);
    cr->setContentsMargins(0, 0, 0, 0);
    m_companyName = new PublicTextField(QStringLiteral("公司名称"), QStringLiteral("请输入公司名称"), required, m_companyRow);
    cr->addWidget(m_companyName);
    col->addWidget(m_companyRow);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(Scale::wi(24));
    m_name = new PublicTextField(QStringLiteral("姓名"), QStringLiteral("请输入姓名"), required, box);
    PublicTextField::Options phone = required;
    phone.textType = QStringLiteral("phone");
    m_phone = new PublicTextField(QStringLiteral("电话"), QStringLiteral("请输入电话"), phone, box);
    pair->addWidget(m_name, 1);
    pair->addWidget(m_phone, 1);
    col->addLayout(pair);
    PublicTextField::Options remark;
    remark.maxLines = 3;
    m_remark = new PublicTextField(QStringLiteral("备注"), QStringLiteral("请输入备注"), remark, box);
    col->addWidget(m_remark);
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 76, 28, box);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "new on-account customer"); });
    col->addWidget(m_confirm);
    box->body()->addLayout(col);
    // Must come last: it styles both kind buttons and shows or hides the company row, so these
    // have to exist. It starts the form as a person, the default of m_company.
    paintKind();
}

void AddCustomerDialog::setCompany(bool company)
{
    m_company = company;
    paintKind();
}

// Brings the widgets in line with m_company. Hiding the company row does not clear its text, so
// switching to person and back keeps the typed name.
void AddCustomerDialog::paintKind()
{
    const QString primary = MyThemeData::lightThemeData().primary.name();
    const QString on = QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1; border-radius: 6px; font-size: %2px; }")
                           .arg(primary)
                           .arg(Scale::spi(24));
    const QString off = QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid #BDBDBD; border-radius: 6px; font-size: %1px; }")
                            .arg(Scale::spi(24));
    m_personBox->setStyleSheet(m_company ? off : on);
    m_companyBox->setStyleSheet(m_company ? on : off);
    m_companyRow->setVisible(m_company);
    // The dialog grows or shrinks with the company row and stays centred on its mask.
    if (QWidget* mask = parentWidget()) {
        // Showing or hiding the row only marks the layout as outdated; activating it now lets
        // adjustSize() work with the new height. The dialog is then centred again: 900 wide on a
        // mask of 1920 gives x = (1920 - 900) / 2 = 510. In the constructor called without a
        // parent this block is skipped.
        layout()->activate();
        adjustSize();
        move((mask->width() - width()) / 2, (mask->height() - height()) / 2);
    }
}

// Maps the keys used by the error set to their fields. An unknown key gives null, so a key added
// to the loop in confirm() needs a branch here first.
PublicTextField* AddCustomerDialog::field(const QString& key) const
{
    if (key == QLatin1String("phone"))
        return m_phone;
    if (key == QLatin1String("name"))
        return m_name;
    if (key == QLatin1String("companyName"))
        return m_companyName;
    if (key == QLatin1String("remark"))
        return m_remark;
    return nullptr;
}

QCoro::Task<void> AddCustomerDialog::confirm()
{
    // The dialog can be destroyed while the request is under way, so the pointer is taken before
    // the wait and checked before any member is touched.
    QPointer<AddCustomerDialog> self(this);
    if (m_busy)
        co_return;
    const QString phone = m_phone->text();
    const QString name = m_name->text();
    const QString companyName = m_companyName->text();
    m_errors = CustomerAccountListController::customerErrors(phone, name, companyName, m_company);
    // Sets the mark on failing fields and also clears it on those corrected since the last
    // attempt.
    for (const QString& key : {QStringLiteral("phone"), QStringLiteral("name"), QStringLiteral("companyName")})
        field(key)->setError(m_errors.contains(key));
    // The controller is looked up after the marks are set, so the fields are checked even when
    // there is none to send to.
    auto* c = CustomerAccountListController::find();
    if (!m_errors.isEmpty() || !c)
        co_return;
    // Set before the wait, so a second call to confirm() returns at once and cannot add the
    // customer twice, even when it does not come from the button.
    m_busy = true;
    m_confirm->setEnabled(false);
    auto send = c->addCustomer(CustomerAccountListController::newCustomer(phone, name, companyName, m_remark->text(), m_company));
    const bool added = co_await std::move(send);
    if (!self)
        co_return;
    // Released on both outcomes, since after a refusal the dialog stays open and must accept
    // another attempt.
    m_busy = false;
    m_confirm->setEnabled(true);
    if (added)
        DialogHost::finish(this, QVariant(true));
}

// Completes when the dialog is closed. The value passed to DialogHost::finish() in confirm()
// becomes the result.
QCoro::Task<std::optional<bool>> addCustomerDialog(QWidget* context)
{
    auto* d = new AddCustomerDialog();
    auto shown = DialogHost::show<bool>(context, d);
    co_return co_await std::move(shown);
}
