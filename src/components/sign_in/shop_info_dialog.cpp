/*
 * Builds a read-only dialog of two cards, shop and clerk above, merchant service and device below,
 * from what the main controller holds at that moment. The constructor reads the entities once,
 * makes the label and value pairs, draws them through card() and keeps the same pairs in m_values,
 * which value() searches. Later changes in the controller do not reach an open dialog.
 * shopInfoDialog() shows it from a spawned coroutine, so the caller does not wait and the dialog's
 * result is dropped.
 */
#include "components/sign_in/shop_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "controller/cashier/main_controller.h"
#include "platform_service/install_settings.h"
#include "utils/async_utils.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QWidget* card(const QList<std::pair<QString, QString>>& lines, QWidget* parent)
{
    auto* c = new QWidget(parent);
    c->setObjectName(QStringLiteral("infoCard"));
    c->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the grey fill and the round corners to the card; a bare rule would
    // pass to the labels inside as well.
    c->setStyleSheet(QStringLiteral("#infoCard { background: #F5F7FA; border-radius: %1px; }").arg(Scale::w(8), 0, 'f', 1));
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(Scale::wi(28), Scale::hi(22), Scale::wi(28), Scale::hi(22));
    col->setSpacing(Scale::hi(16));
    for (const auto& [label, value] : lines) {
        auto* l = new QLabel(c);
        // The values come from data, so a name holding something like "<b>" is shown as typed and
        // not read as markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(label + QStringLiteral(" ") + value);
        l->setFont(MyThemeData::font(Scale::sp(28)));
        l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
        col->addWidget(l);
    }
    return c;
}
} // namespace

ShopInfoDialog::ShopInfoDialog(QWidget* parent) : QWidget(parent)
{
    ShopInfoEntity shop;
    CashierInfoEntity clerk;
    TerminalInfoEntity terminal;
    terminal.isAccept = 0;
    // Without a main controller the entities keep their defaults, and the value_or calls below
    // turn missing fields into empty strings.
    if (auto* main = MainController::find()) {
        shop = main->state.shopInfo.get();
        clerk = main->state.cashierInfo.get();
        terminal = main->state.terminalInfo.get();
    }
    const CashierInfoEmployeeSnap snap = clerk.employeeSnap.value_or(CashierInfoEmployeeSnap());
    const ProxyInfoModel proxy = shop.proxyInfo.value_or(ProxyInfoModel());
    // The shop's own service contact comes first; the hotline of the installation is used when the
    // shop has no proxy or the proxy has no telephone.
    const QString phone = shop.proxyInfo && proxy.connectTelephone ? *proxy.connectTelephone : InstallSettings::current().serviceHotline;
    const QList<std::pair<QString, QString>> first = {
        {QStringLiteral("店铺名称:"), shop.shopName.value_or(QString())},
        {QStringLiteral("用户名:"), snap.name.value_or(QString())},
        {QStringLiteral("手机:"), snap.telephone.value_or(QString())},
    };
    const QList<std::pair<QString, QString>> second = {
        {QStringLiteral("商户服务:"), proxy.proxyName.value_or(QString())},
        {QStringLiteral("联系电话:"), phone},
        {QStringLiteral("设备编号:"), terminal.id.value_or(QString())},
    };
    m_values = first + second;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Wide enough for the 32 characters of a device number on one line.
    auto* box = new DialogBox(Scale::w(800), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("门店信息"), Scale::w(28), Scale::sp(32), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(Scale::wi(30), Scale::hi(26), Scale::wi(30), Scale::hi(30));
    body->setSpacing(Scale::hi(20));
    body->addWidget(card(first, box));
    body->addWidget(card(second, box));
    m_ok = primaryButton(QStringLiteral("确 定"), QStringLiteral("ok"), 76, 30, box);
    body->addWidget(m_ok);
    box->body()->addLayout(body);
    connect(m_ok, &QPushButton::clicked, this, [this] { DialogHost::finish(this, true); });
}

// Compares the whole label, colon included. An unknown label gives an empty string, the same as a
// known label whose value is missing.
QString ShopInfoDialog::value(const QString& label) const
{
    for (const auto& [l, v] : m_values)
        if (l == label)
            return v;
    return QString();
}

void shopInfoDialog(QWidget* context)
{
    // The context is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would live in the temporary lambda, which is gone once this statement ends.
    spawn([](QWidget* context) -> QCoro::Task<void> {
        auto shown = DialogHost::show<bool>(context, new ShopInfoDialog());
        co_await std::move(shown);
    }(context), "shop information");
}
