/*
 * Shows the order being paid: a head card, the scrolling cart lines, the remark and a bottom bar.
 * The constructor makes the fixed widgets and listens to the order; on a change rebuild() refills
 * the labels and rebuildLines() makes the line widgets anew. The receipt switch has a listener of
 * its own, so turning it does not rebuild the lines. Taps open dialogs or flip state in the
 * controller, and the panel follows through those listeners. Each rebuild also writes the piece
 * count back into the controller's state.
 */
#include "components/checkout/payment_order_panel.h"
#include "common/text_bound.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/checkout/checkout_order_dialogs.h"
#include "components/shared/layout_clear.h"
#include "components/shared/tap_row.h"
#include "components/shared/text_label.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/checkout/payment_controller.h"
#include "service/printer/printer_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString panelCurrency() { return CashConfigHolder::current().currency; }

QLabel* panelText(const QString& t, double size, const QString& color, QWidget* parent, int weight = 400)
{
    return textLabel(t, parent, size, color, weight);
}

QWidget* card(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    // The sheet selects by object name, so the white background and round corners stay with the
    // card instead of passing to the widgets inside it.
    w->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(name).arg(Scale::w(8)));
    return w;
}

QLabel* chip(const QString& t, QWidget* parent, const QString& color = QStringLiteral("#757575"))
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(20)));
    l->setStyleSheet(QStringLiteral("color: %1; background: #F2F2F2; border-radius: 4px; padding: 2px 8px;").arg(color));
    return l;
}

// The receipt switch's round mark: filled with a tick when on.
class SwitchMark : public QWidget {
public:
    bool on = true;
    explicit SwitchMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(Scale::wi(30), Scale::wi(30));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring's pen of 2 is centred on the outline, so one pixel is taken off each side to
        // keep its outer half inside the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(MyThemeData::lightThemeData().primary);
            p.drawEllipse(r);
            QPen pen(Qt::white, width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            // The points are shares of the widget's size, so the tick scales with the mark: at 30
            // by 30 it runs from (8.4, 15.6) through (13.5, 20.4) to (22.2, 10.8).
            p.drawPolyline(QPolygonF{QPointF(width() * .28, height() * .52), QPointF(width() * .45, height() * .68), QPointF(width() * .74, height() * .36)});
        } else {
            p.setPen(QPen(QColor(0xBDBDBD), 2));
            p.setBrush(Qt::white);
            p.drawEllipse(r);
        }
    }
};
} // namespace

PaymentOrderPanel::PaymentOrderPanel(PaymentController* controller, QWidget* parent) : QWidget(parent), m_c(controller)
{
    setFixedWidth(Scale::wi(panelWidth));
    const QColor primary = MyThemeData::lightThemeData().primary;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(12));

    auto* head = card(this, QStringLiteral("orderCard"));
    auto* hc = new QVBoxLayout(head);
    hc->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(16));
    auto* first = new QHBoxLayout();
    m_head = panelText(QString(), 32, QStringLiteral("#333333"), head, 700);
    m_head->setObjectName(QStringLiteral("head"));
    m_counts = panelText(QString(), 26, QStringLiteral("#757575"), head);
    first->addWidget(m_head, 1);
    first->addWidget(m_counts);
    hc->addLayout(first);
    auto* rule = new QWidget(head);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    hc->addWidget(rule);
    auto* second = new QHBoxLayout();
    auto* clerkTap = new TapRow(head);
    auto* cl = new QHBoxLayout(clerkTap);
    cl->setContentsMargins(0, 0, 0, 0);
    m_clerk = panelText(QString(), 26, cssColor(primary), clerkTap);
    m_clerk->setObjectName(QStringLiteral("clerk"));
    cl->addWidget(m_clerk);
    clerkTap->setOnTap([this] { chooseServiceClerk(); });
    second->addWidget(clerkTap, 1);
    m_time = panelText(QString(), 24, QStringLiteral("#9E9E9E"), head);
    second->addWidget(m_time);
    hc->addLayout(second);
    col->addWidget(head);

    auto* linesCard = card(this, QStringLiteral("linesCard"));
    auto* lc = new QVBoxLayout(linesCard);
    lc->setContentsMargins(Scale::wi(24), Scale::hi(10), Scale::wi(24), Scale::hi(12));
    auto* scroll = new QScrollArea(linesCard);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector goes through the viewport to m_linesBox, so the white card shows behind
    // the lines. The child steps stop at that level, and the chips deeper down keep their grey
    // background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    TouchScrollBehavior::apply(scroll);
    m_linesBox = new QWidget(scroll);
    m_lines = new QVBoxLayout(m_linesBox);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(Scale::hi(14));
    scroll->setWidget(m_linesBox);
    lc->addWidget(scroll, 1);
    auto* rule2 = new QWidget(linesCard);
    rule2->setFixedHeight(1);
    rule2->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    lc->addWidget(rule2);
    m_count = panelText(QString(), 22, QStringLiteral("#9E9E9E"), linesCard);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAlignment(Qt::AlignRight);
    lc->addWidget(m_count);
    col->addWidget(linesCard, 1);

    m_remark = panelText(QString(), 24, QStringLiteral("#E65100"), this);
    m_remark->setObjectName(QStringLiteral("remark"));
    m_remark->setStyleSheet(QStringLiteral("color: #E65100; background: #FFF3E0; border-radius: 6px; padding: 8px 16px;"));
    col->addWidget(m_remark);

    auto* bar = card(this, QStringLiteral("bottomBar"));
    bar->setFixedHeight(Scale::hi(84));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    auto* remarkButton = new QPushButton(bar);
    remarkButton->setObjectName(QStringLiteral("remarkButton"));
    remarkButton->setFlat(true);
    remarkButton->setIcon(QIcon(Utils::cashFontIcon(0xE6A0, QColor(0x333333), Scale::w(36))));
    remarkButton->setIconSize(QSize(Scale::wi(36), Scale::wi(36)));
    remarkButton->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    connect(remarkButton, &QPushButton::clicked, this, &PaymentOrderPanel::editRemark);
    bl->addWidget(remarkButton);
    bl->addSpacing(Scale::wi(20));
    auto* printSwitch = new TapRow(bar);
    printSwitch->setObjectName(QStringLiteral("printSwitch"));
    auto* ps = new QHBoxLayout(printSwitch);
    ps->setContentsMargins(0, 0, 0, 0);
    m_printMark = new SwitchMark(printSwitch);
    ps->addWidget(m_printMark);
    auto* pt = panelText(QStringLiteral("打印结算小票"), 24, QStringLiteral("#333333"), printSwitch);
    pt->setAttribute(Qt::WA_TransparentForMouseEvents);
    ps->addWidget(pt);
    printSwitch->setOnTap([this] { togglePrint(); });
    bl->addWidget(printSwitch);
    bl->addStretch(1);
    auto* pre = new QPushButton(QStringLiteral("打印预结单"), bar);
    pre->setObjectName(QStringLiteral("preOrder"));
    pre->setFixedHeight(Scale::hi(56));
    pre->setFont(MyThemeData::font(Scale::sp(24)));
    pre->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; background: white; padding: 0 16px; }")
                           .arg(cssColor(primary)));
    connect(pre, &QPushButton::clicked, this, &PaymentOrderPanel::printPreOrder);
    bl->addWidget(pre);
    col->addWidget(bar);

    if (m_c) {
        m_c->state.order.listen(this, [this] { rebuild(); });
        m_c->state.printReceipt.listen(this, [this] {
            // The cast is not checked at run time. It relies on the constructor having put a
            // SwitchMark into m_printMark, so no other kind of widget may be stored there.
            static_cast<SwitchMark*>(m_printMark)->on = m_c->state.printReceipt.get();
            m_printMark->update();
        });
    }
    // The first fill has to come last, since it writes to the labels, the mark and the lines
    // layout made above.
    rebuild();
}

// A time charge line counts as one piece whatever its number, which holds a length of time there;
// other lines add their quantity. Lines of 3 and 1.5 with a time charge of 90 give 3 + 1.5 + 1 =
// 5.5, and an empty cart gives 0.
double PaymentOrderPanel::pieceCount(const OrderEntity& order)
{
    double n = 0;
    for (const auto& l : order.cartList)
        n = Money::add(n, l.typeEnum == QLatin1String("timeCharge") ? 1.0 : l.number);
    return n;
}

// An order at a table shows the table and its guests, one without a table its serial number. In
// the second case the guest label is cleared, so that no count from an earlier table order stays.
// Without a controller the labels remain empty.
void PaymentOrderPanel::rebuild()
{
    if (!m_c)
        return;
    const OrderEntity& o = m_c->state.order.get();
    if (o.tableParty) {
        m_head->setText(QStringLiteral("房台:") + o.tableParty->tableName.value_or(QString()));
        m_counts->setText(QString::number(o.tableParty->counts.value_or(0)) + QStringLiteral(" 人"));
    } else {
        m_head->setText(QStringLiteral("#") + o.serialNo);
        m_counts->clear();
    }
    const QString guide = o.guideName.value_or(QString());
    m_clerk->setText(QStringLiteral("服务员: ") + (guide.isEmpty() ? QStringLiteral("未选择") : guide) + QStringLiteral("  ›"));
    m_time->setText(QDateTime::fromMSecsSinceEpoch(o.createdAt.value_or(0)).toString(QStringLiteral("MM-dd HH:mm")));
    // An empty remark hides the label, though its text is still set to the bare prefix;
    // remarkText() therefore tests for visibility, not for text. A longer remark is cut to 540
    // scaled pixels, prefix included.
    m_remark->setVisible(!o.remark.isEmpty());
    m_remark->setText(QFontMetrics(m_remark->font()).elidedText(QStringLiteral("备注: ") + TextBound::shown(o.remark), Qt::ElideRight, Scale::wi(540)));
    static_cast<SwitchMark*>(m_printMark)->on = m_c->state.printReceipt.get();
    m_printMark->update();
    rebuildLines();
}

// The controller must be set, which rebuild() has tested before calling. The lines on screen come
// from linesAtFullPrice(), while the totals at the bottom are taken from the order's own cartList;
// keep the two sources apart when changing either.
void PaymentOrderPanel::rebuildLines()
{
    clearLayoutLater(m_lines);
    const OrderEntity& o = m_c->state.order.get();
    const std::vector<GoodsCartEntity> lines = m_c->linesAtFullPrice();
    for (const GoodsCartEntity& line : lines) {
        auto* block = new QWidget(m_linesBox);
        block->setObjectName(QStringLiteral("line"));
        auto* bc = new QVBoxLayout(block);
        bc->setContentsMargins(0, 0, 0, 0);
        bc->setSpacing(Scale::hi(4));
        auto* main = new QHBoxLayout();
        auto* n = panelText(QString(), 26, QStringLiteral("#333333"), block);
        // The red unit mark needs rich text, so the name and the unit are escaped: a name such as
        // A<B would otherwise be read as markup. arg() applies to the span alone, so a %1 in a
        // goods name stays as typed.
        n->setTextFormat(Qt::RichText);
        n->setText(line.isExtendUnit == 1 ? line.name.toHtmlEscaped() + QStringLiteral(" <span style='color:#F44336'>[%1]</span>").arg(line.unitName.toHtmlEscaped())
                                           : line.name.toHtmlEscaped());
        main->addWidget(n, 1);
        auto* qty = panelText(line.typeEnum == QLatin1String("timeCharge") ? Utils::numberToTimeCount(line.number)
                                                                       : QStringLiteral("x") + Utils::endInteger(line.number),
                         24, QStringLiteral("#757575"), block);
        qty->setFixedWidth(Scale::wi(80));
        main->addWidget(qty);
        auto* price = panelText(panelCurrency() + Utils::formatMoneyBySystem(line.totalPrice), 26, QStringLiteral("#333333"), block, 600);
        price->setFixedWidth(Scale::wi(160));
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        main->addWidget(price);
        bc->addLayout(main);
        if (line.guideList && !line.guideList->empty()) {
            QStringList names;
            for (const auto& g : *line.guideList)
                names << g.name.value_or(QString());
            bc->addWidget(panelText(QStringLiteral("导购: ") + names.join(QLatin1Char(',')), 20, QStringLiteral("#9E9E9E"), block));
        }
        if (line.typeEnum == QLatin1String("group"))
            for (const auto& g : line.groupSnap)
                bc->addWidget(panelText(g.name.value_or(QString()) + QStringLiteral(" x") + QString::number(g.number) + g.unitName, 20,
                                   QStringLiteral("#9E9E9E"), block));
        // The reduction is shown whenever it is not zero and without its sign: -5 and 5 both read
        // as 5 in the shop's money format.
        if (line.discountPrice != 0) {
            auto* d = panelText(QStringLiteral("优惠:") + panelCurrency() + Utils::formatMoneyBySystem(std::abs(line.discountPrice)), 20, QStringLiteral("#FF5722"), block);
            d->setAlignment(Qt::AlignRight);
            bc->addWidget(d);
        }
        // This layout has no owner yet. It is given to the block once it holds a chip and deleted
        // otherwise, since nothing else would free it. The count is taken before the stretch goes
        // in, because a stretch is an item too.
        auto* chips = new QHBoxLayout();
        chips->setSpacing(Scale::wi(8));
        // Empty parts are dropped, so a value of "large,,iced" gives two chips, not three.
        if (line.typeEnum == QLatin1String("sku") && line.skuValue)
            for (const QString& part : line.skuValue->split(QLatin1Char(','), Qt::SkipEmptyParts))
                chips->addWidget(chip(part, block));
        if (line.recipe)
            for (const auto& r : *line.recipe)
                chips->addWidget(chip(r.name.value_or(QString()) + QStringLiteral(" * ") + QString::number(r.number), block));
        if (line.isGive == 1)
            chips->addWidget(chip(QStringLiteral("赠送"), block, QStringLiteral("#E91E63")));
        if (line.isTakeaway == 1)
            chips->addWidget(chip(QStringLiteral("打包") + (line.totalPackPrice > 0 ? QStringLiteral(" ") + panelCurrency() + Utils::formatMoneyBySystem(line.totalPackPrice)
                                                                                  : QString()),
                                  block, QStringLiteral("#1976D2")));
        if (chips->count() > 0) {
            chips->addStretch(1);
            bc->addLayout(chips);
        } else {
            delete chips;
        }
        m_lines->addWidget(block);
    }
    m_lines->addStretch(1);
    const double pieces = pieceCount(o);
    // The panel listens to the order and the receipt switch, not to this value, so writing it
    // during a rebuild does not start another one here.
    m_c->state.pieceCount = pieces;
    // The first figure counts cart lines and the second pieces: one line of 3 and one time charge
    // give 2 and 4.
    m_count->setText(QStringLiteral("共 %1 项,  %2 件").arg(o.cartList.size()).arg(Utils::endInteger(pieces)));
}

// Gives "房台:A1 4 人" for a table of four and "#12" for an order without a table, where the cleared
// guest label adds no trailing space.
QString PaymentOrderPanel::headText() const { return m_head->text() + (m_counts->text().isEmpty() ? QString() : QLatin1Char(' ') + m_counts->text()); }
QString PaymentOrderPanel::clerkText() const { return m_clerk->text(); }
QString PaymentOrderPanel::countText() const { return m_count->text(); }
// isVisible() is also false while the panel or a parent of it is hidden, so the result is empty
// then too, whatever the remark.
QString PaymentOrderPanel::remarkText() const { return m_remark->isVisible() ? m_remark->text() : QString(); }
bool PaymentOrderPanel::printSwitchOn() const { return m_c && m_c->state.printReceipt.get(); }

// Flips the state and nothing else. The mark follows through the printReceipt listener, and
// printSwitchOn() reads the same state.
void PaymentOrderPanel::togglePrint()
{
    if (m_c)
        m_c->state.printReceipt = !m_c->state.printReceipt.get();
}

void PaymentOrderPanel::chooseServiceClerk()
{
    QPointer<PaymentController> c(m_c);
    // The pointer is a parameter, not a capture, so it lives in the coroutine's frame after this
    // method has returned. It is tested after the wait because the checkout may have closed
    // meanwhile; a cancelled dialog gives no clerk and saves nothing.
    spawn([](QPointer<PaymentController> c) -> QCoro::Task<void> {
        auto* dialogs = CheckoutOrderDialogs::find();
        if (!dialogs)
            co_return;
        auto pick = dialogs->selectServiceClerkDialog();
        const std::optional<SalesClerkEntity> clerk = co_await std::move(pick);
        if (clerk && c)
            c->saveOrderServiceClerk(*clerk);
    }(c), "service clerk");
}

void PaymentOrderPanel::editRemark()
{
    if (!m_c)
        return;
    QPointer<PaymentController> c(m_c);
    // The remark is copied in, so the dialog starts with the text as it was at the tap. An empty
    // text that comes back is still a value and goes to setRemark(), while nullopt leaves the
    // order's remark alone.
    spawn([](QPointer<PaymentController> c, QString remark) -> QCoro::Task<void> {
        auto* dialogs = CheckoutOrderDialogs::find();
        if (!dialogs)
            co_return;
        auto edit = dialogs->orderRemarkDialog(remark);
        const std::optional<QString> text = co_await std::move(edit);
        if (text && c)
            c->setRemark(*text);
    }(c, m_c->state.order.get().remark), "order remark");
}

void PaymentOrderPanel::printPreOrder()
{
    if (!m_c)
        return;
    // A separate entity, so that setting printType leaves the order in the state untouched. It
    // carries just what toJson() writes and fromJson() reads, so a new field that the slip needs
    // has to be in both.
    OrderEntity copy = OrderEntity::fromJson(m_c->state.order.get().toJson());
    copy.printType = QStringLiteral("preOrder");
    auto* printer = PrinterService::to();
    // A missing printer service and a service without a cash printer are treated alike: the user
    // sees the notice and nothing is queued.
    if (!printer || !printer->hasCashPrinter()) {
        ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
        return;
    }
    printer->addCashPrintTask(copy);
}
