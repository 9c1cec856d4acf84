/*
 * Lays out a sample receipt as a column of widgets, drawn from an order, the receipt settings and
 * the shop's details. Both constructors end in build(), which runs once per object and adds the
 * widgets from top to bottom; there is no update path, so other settings need a new object. The
 * helpers above it make the labels, rules and pictures. texts() later finds the labels by the
 * object name line() gives them, so that name and the order of creation tie the two together.
 */
#include "components/printing/printer_receipt_preview.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/network_image.h"
#include "service/file_download_service.h"
#include "service/printer/printer_service.h"
#include "service/printer/ticket_texts.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The object name "text" is what texts() searches for, so a label made without this helper would
// be missing from its result. Sizes are design units that Scale turns into pixels, and wrapping
// lets long header or footer texts grow downwards.
QLabel* line(const QString& text, QWidget* parent, double size = 22, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("text"));
    l->setFont(MyThemeData::font(Scale::w(size)));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    return l;
}

QWidget* divider(QWidget* parent)
{
    auto* band = new QWidget(parent);
    band->setFixedHeight(Scale::wi(20));
    auto* l = new QVBoxLayout(band);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rule = new QWidget(band);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #BDBDBD;"));
    l->addWidget(rule, 0, Qt::AlignVCenter);
    return band;
}

// The receipt's picture: the cached copy in grey tones when there is one, else fetched.
QWidget* picture(const QString& url, int side, QWidget* parent)
{
    const QString cached = FileDownloadService::cachedPath(url);
    if (!cached.isEmpty() && QFileInfo::exists(cached)) {
        QImage img(cached);
        // A file that exists but doesn't decode gives a null image and falls through to
        // NetworkImage, as a missing one does.
        if (!img.isNull()) {
            auto* l = new QLabel(parent);
            l->setObjectName(QStringLiteral("picture"));
            // Expanding makes the shorter edge equal to side and copy() cuts off the surplus,
            // keeping the top left part. With side 70, a 200x100 picture becomes 140x70 and its
            // left 70 columns remain.
            l->setPixmap(QPixmap::fromImage(img.convertToFormat(QImage::Format_Grayscale8)
                                                .scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                                .copy(0, 0, side, side)));
            return l;
        }
    }
    auto* n = new NetworkImage(url, QPixmap(), QSize(side, side), parent);
    n->setObjectName(QStringLiteral("picture"));
    return n;
}

void pair(QVBoxLayout* col, QWidget* parent, const QString& a, const QString& b)
{
    auto* row = new QHBoxLayout();
    row->addWidget(line(a, parent));
    row->addStretch(1);
    row->addWidget(line(b, parent, 22, Qt::AlignRight));
    col->addLayout(row);
}

// Gives a default ShopInfoEntity when nothing is stored or fromJson throws, so unreadable shop
// details don't keep the preview from being built.
ShopInfoEntity storedShop()
{
    if (const auto map = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo)) {
        try {
            return ShopInfoEntity::fromJson(*map);
        } catch (const std::exception&) {
        }
    }
    return {};
}
} // namespace

PrinterReceiptPreview::PrinterReceiptPreview(const OrderEntity& order, QWidget* parent) : QWidget(parent)
{
    auto* printer = PrinterService::to();
    build(order, printer ? printer->cashPrinterConfig() : CashPrinterConfigEntity(), storedShop());
}

PrinterReceiptPreview::PrinterReceiptPreview(const OrderEntity& order, const CashPrinterConfigEntity& settings, const ShopInfoEntity& shop,
                                             QWidget* parent)
    : QWidget(parent)
{
    build(order, settings, shop);
}

void PrinterReceiptPreview::build(const OrderEntity& o, const CashPrinterConfigEntity& s, const ShopInfoEntity& shop)
{
    setObjectName(QStringLiteral("PrinterReceiptPreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PrinterReceiptPreview { background: %1; }").arg(MyThemeData::lightThemeData().pageBackground.name()));
    m_column = new QVBoxLayout(this);
    auto* col = m_column;
    col->setContentsMargins(Scale::wi(20), Scale::wi(20), Scale::wi(20), Scale::wi(20));
    col->setSpacing(Scale::wi(4));
    if (!s.logo.isEmpty()) {
        col->addWidget(picture(s.logo, Scale::wi(70), this), 0, Qt::AlignHCenter);
        col->addSpacing(Scale::wi(10));
    }
    col->addWidget(line(shop.shopName.value_or(QString()), this, 34, Qt::AlignHCenter));
    col->addWidget(line(QStringLiteral("结算单") + (s.showSerialNo == 1 ? QStringLiteral("【#002】") : QString()), this, 22, Qt::AlignHCenter));
    if (!s.headerText.isEmpty()) {
        col->addSpacing(Scale::wi(6));
        col->addWidget(line(s.headerText, this, 22, Qt::AlignHCenter));
    }
    col->addSpacing(Scale::wi(10));
    // An order without a paid time shows the present moment from Clock; paidTime is in
    // milliseconds since the epoch.
    const QString when = QDateTime::fromMSecsSinceEpoch(o.paidTime.value_or(Clock::current().nowMs())).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    col->addWidget(line(QStringLiteral("订单号:") + o.orderNo, this));
    col->addWidget(line(QStringLiteral("交易时间:") + when, this));
    col->addWidget(line(QStringLiteral("收银员: ") + TicketTexts::cashierTail(o.terminalSnap ? o.terminalSnap->name : std::nullopt,
                                                                            o.cashierSnap ? o.cashierSnap->code : std::nullopt),
                        this));
    col->addWidget(divider(this));
    // Heading and goods lines go through the same lambda, so they share one 3:2:2:2 split: leaving
    // out the spacing, of 900 pixels the name gets 300 and each other column 200. Changing it for
    // one alone would put the figures out of line with their titles.
    auto four = [&](const QString& a, const QString& b, const QString& c, const QString& d) {
        auto* row = new QHBoxLayout();
        row->addWidget(line(a, this), 3);
        row->addWidget(line(b, this, 22, Qt::AlignHCenter), 2);
        row->addWidget(line(c, this, 22, Qt::AlignHCenter), 2);
        row->addWidget(line(d, this, 22, Qt::AlignRight), 2);
        col->addLayout(row);
    };
    four(QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("小计"));
    col->addSpacing(Scale::wi(10));
    for (const auto& l : o.cartList)
        four(l.name, Utils::formatMoneyBySystem(l.salePrice), TicketTexts::plainNumber(l.number), Utils::formatMoneyBySystem(l.totalPrice));
    col->addWidget(divider(this));
    pair(col, this, QStringLiteral("合计"), Utils::formatMoneyBySystem(o.payAmount.toDouble()));
    col->addWidget(line(QStringLiteral("原价：") + Utils::formatMoneyBySystem(o.originAmount) + QStringLiteral("，节省了") +
                            TicketTexts::plainNumber(o.discountAmount),
                        this));
    // The switch alone decides whether the row appears. An order without a member keeps the title
    // with an empty value, and the wallet row below works the same way.
    if (s.showMemberScore == 1)
        pair(col, this, QStringLiteral("积分："), o.memberSnap ? QString::number(o.memberSnap->score) : QString());
    if (s.showMemberWallet == 1)
        pair(col, this, QStringLiteral("余额："), o.memberSnap ? TicketTexts::plainNumber(o.memberSnap->amount) : QString());
    col->addWidget(divider(this));
    if (!o.remark.isEmpty())
        col->addWidget(line(o.remark, this));
    if (!s.footerRemark.isEmpty())
        col->addWidget(line(QStringLiteral("提示:") + s.footerRemark, this));
    if (!s.footerText.isEmpty())
        col->addWidget(line(s.footerText, this));
    // Each line needs both the switch and a non-empty value: a missing address drops its own line
    // and leaves the phone line unaffected.
    if (s.showContactInfo == 1) {
        if (shop.address && !shop.address->isEmpty())
            col->addWidget(line(QStringLiteral("地址:") + *shop.address, this));
        if (shop.phone && !shop.phone->isEmpty())
            col->addWidget(line(QStringLiteral("电话:") + *shop.phone, this));
    }
    col->addWidget(line(QStringLiteral("打印时间:") + Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm")), this));
    if (!s.footerImage.isEmpty()) {
        col->addSpacing(Scale::wi(10));
        col->addWidget(picture(s.footerImage, Scale::wi(130), this), 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so a short receipt stays together at the top.
    col->addStretch(1);
}

QStringList PrinterReceiptPreview::texts() const
{
    QStringList out;
    // Children come back in the order they were created, which matches the layout because build()
    // creates each label just before adding it. Pictures carry another object name and are left
    // out.
    for (const QLabel* l : findChildren<QLabel*>(QStringLiteral("text")))
        out << l->text();
    return out;
}
