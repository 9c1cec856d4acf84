/*
 * Lists held orders in a scrolling dialog and completes with the one tapped. The constructor takes
 * over the orders and builds one button per order, with labels that let the mouse through; a click
 * sends the order at that index to DialogHost::finish. With no orders it shows a notice instead
 * and builds no list. The static text helpers turn an order into the strings of its row and use no
 * dialog state.
 */
#include "components/cashier/poster_order_list_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/touch_scroll_behavior.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace {
const QColor orange(0xFFFF9E01);
}

// Reads updatedAt as milliseconds since the epoch and shows it in local time, without a date:
// 3600000 gives 01:00 where local time is UTC. An order with no time gives an empty string, and
// its badge is still drawn.
QString PosterOrderListDialog::timeText(const OrderEntity& order)
{
    return order.updatedAt ? QDateTime::fromMSecsSinceEpoch(*order.updatedAt).toString(QStringLiteral("HH:mm")) : QString();
}

// Joins the names in cart order, so "Tea" and "Cake" give "Tea,Cake"; an empty cart gives an empty
// string. Cutting to width is left to the row.
QString PosterOrderListDialog::goodsText(const OrderEntity& order)
{
    QStringList names;
    for (const GoodsCartEntity& line : order.cartList)
        names << line.name;
    return names.join(QLatin1Char(','));
}

// Money in the shop's decimals, as on every other screen (¥12.50, not ¥12.5).
QString PosterOrderListDialog::amountText(const OrderEntity& order) { return QStringLiteral("¥") + Utils::formatMoneyBySystem(order.originAmount); }

// The argument is moved into m_orders first, so the body must read the member and not the
// parameter.
PosterOrderListDialog::PosterOrderListDialog(std::vector<OrderEntity> orders, QWidget* parent) : QWidget(parent), m_orders(std::move(orders))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1200), Scale::h(900), -1, QColor(0xFFF2F2F2), this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("恢复挂起的订单"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    // The stretches above and below centre the notice. Returning here leaves rows() empty.
    if (m_orders.empty()) {
        box->body()->addStretch(1);
        box->body()->addWidget(new DataNull(QStringLiteral("没有待恢复的订单"), std::nullopt, box), 0, Qt::AlignHCenter);
        box->body()->addStretch(1);
        return;
    }
    auto* area = new QScrollArea(box);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    TouchScrollBehavior::apply(area);
    auto* list = new QWidget();
    auto* col = new QVBoxLayout(list);
    const int pad = int(PublicStyle::spacing());
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(int(PublicStyle::runSpacing()));
    // The width left for the names in design units: 1200 - 40 - 180 - 200 - 80 = 700, where 1200
    // is the dialog and 180 the time badge. It has to be changed along with those two.
    const int textWidth = Scale::wi(1200 - 2 * 20 - 180 - 200 - 80);
    for (size_t i = 0; i < m_orders.size(); ++i) {
        const OrderEntity& order = m_orders[i];
        auto* row = new QPushButton(list);
        row->setObjectName(QStringLiteral("posterOrder"));
        row->setCursor(Qt::PointingHandCursor);
        row->setFocusPolicy(Qt::NoFocus);
        row->setFixedHeight(Scale::hi(100));
        // The selector names the row itself, so the white background does not spread to the labels
        // inside it.
        row->setStyleSheet(QStringLiteral("QPushButton#posterOrder { background: white; border: none; border-radius: %1px; }").arg(PublicStyle::radius(), 0, 'f', 1));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(pad, 0, pad * 2, 0);
        line->setSpacing(pad);
        auto* time = new QLabel(row);
        time->setObjectName(QStringLiteral("holdTime"));
        // The labels lie on top of the button and would otherwise be the target of the press. The
        // attribute covers child widgets too, so the clock inside the badge needs none of its own.
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        time->setFixedSize(Scale::wi(180), Scale::hi(64));
        time->setAlignment(Qt::AlignCenter);
        time->setText(timeText(order));
        time->setFont(MyThemeData::font(Scale::sp(26), 500, QStringLiteral("DIN")));
        time->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: %2px; padding-left: %3px; }").arg(cssColor(orange)).arg(Scale::w(8), 0, 'f', 1).arg(Scale::wi(30)));
        auto* clock = new QLabel(time);
        clock->setPixmap(Utils::cashFontIcon(KvGlyph::clock, Qt::white, Scale::w(26)));
        clock->setStyleSheet(QStringLiteral("background: transparent;"));
        // The badge has no layout, so the clock is placed by hand. At scale 1 its top is (64 - 26)
        // / 2 = 19, which centres it; the badge's left padding shifts the time to the right of
        // centre to make room.
        clock->move(Scale::wi(12), (Scale::hi(64) - Scale::wi(26)) / 2);
        line->addWidget(time);
        auto* names = new QLabel(row);
        names->setObjectName(QStringLiteral("goodsNames"));
        names->setAttribute(Qt::WA_TransparentForMouseEvents);
        names->setFont(MyThemeData::font(Scale::sp(24)));
        // Cut once, with the font set just before, and not again on a resize.
        names->setText(QFontMetrics(names->font()).elidedText(goodsText(order), Qt::ElideRight, textWidth));
        // Lets the layout make the label narrower than its text, so the amount keeps its place.
        names->setMinimumWidth(1);
        line->addWidget(names, 1);
        auto* amount = new QLabel(amountText(order), row);
        amount->setObjectName(QStringLiteral("amount"));
        amount->setAttribute(Qt::WA_TransparentForMouseEvents);
        amount->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
        amount->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(orange)));
        line->addWidget(amount);
        // The handler keeps the index, not a reference to the loop's order. It stays valid because
        // m_orders is not changed after construction.
        connect(row, &QPushButton::clicked, this, [this, i] { DialogHost::finish(this, QVariant::fromValue(m_orders[i])); });
        col->addWidget(row);
        m_rows.push_back(row);
    }
    // Keeps a short list at the top instead of spreading the rows over the height.
    col->addStretch(1);
    // The scroll area takes ownership of the list, which was made without a parent. It is handed
    // over once its layout and rows are in place.
    area->setWidget(list);
    box->body()->addWidget(area, 1);
}

QCoro::Task<std::optional<OrderEntity>> posterOrderListDialog(QWidget* context, std::vector<OrderEntity> orders)
{
    return DialogHost::show<OrderEntity>(context, new PosterOrderListDialog(std::move(orders)), true);
}
