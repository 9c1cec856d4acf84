/*
 * Builds a read-only detail window for one goods and waits until it is closed. The coroutine at
 * the end finds the category name, hands a new dialog to DialogHost and awaits the task the host
 * returns. The constructor does the whole layout in one pass: a fixed picture panel on the left, a
 * scrolling column on the right. The label and value pairs are gathered in m_rows first and then
 * turned into grid cells, so rows() and the screen agree.
 */
#include "components/cashier/goods_sell_out_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/network_image.h"
#include "components/shared/dialog_scroll_body.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods_choice/group_goods_selection.h"
#include "model/enums.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The members keep no reference to goods: it is read while the constructor runs, and m_rows and
// m_type hold their own strings.
GoodsSellOutDialog::GoodsSellOutDialog(const GoodsInfoEntity& goods, const QString& categoryName, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("goodsSellOutDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1200), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品详情"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    // Closing goes through the host, because goodsSellOutDialog waits on the host's task and not
    // on this widget.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    box->body()->addLayout(row, 1);
    auto* left = new QWidget(box);
    left->setObjectName(QStringLiteral("picturePanel"));
    left->setFixedWidth(Scale::wi(400));
    left->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colour off the child widgets. The header lies above the panel and
    // the column to its right, so the bottom left is its one outer corner to round.
    left->setStyleSheet(QStringLiteral("#picturePanel { background: rgba(24,126,173,153); border-bottom-left-radius: %1px; }").arg(Scale::wi(8)));
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), Scale::hi(30));
    // The side is what the margins leave of the panel: 400 - 2 * 30 = 340 before scaling.
    const QSize side(Scale::wi(340), Scale::wi(340));
    auto* frame = new QWidget(left);
    frame->setFixedSize(side);
    frame->setObjectName(QStringLiteral("pictureFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#pictureFrame { background: white; }"));
    // An empty address stays empty and skips resizeImg. The error picture is made at the frame's
    // size, so it fills the same square.
    auto* picture = new NetworkImage(goods.coverImg.isEmpty() ? QString() : Utils::resizeImg(goods.coverImg), imageErrorPicture(side), side, frame);
    picture->setObjectName(QStringLiteral("goodsPicture"));
    leftCol->addWidget(frame, 0, Qt::AlignHCenter | Qt::AlignTop);
    leftCol->addStretch(1);
    row->addWidget(left);

    const DialogScrollBody scrolling = dialogScrollBody(box);
    QScrollArea* scroll = scrolling.scroll;
    QWidget* body = scrolling.body;
    QVBoxLayout* col = scrolling.col;
    const int pad = Scale::wi(36);
    col->setContentsMargins(pad, Scale::hi(30), pad, Scale::hi(30));
    col->setSpacing(Scale::hi(18));

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(Scale::wi(16));
    auto* name = new QLabel(goods.name, body);
    name->setObjectName(QStringLiteral("goodsName"));
    name->setWordWrap(true);
    name->setFont(MyThemeData::font(Scale::sp(36), 700, QStringLiteral("AimamaPuHuiTi")));
    titleRow->addWidget(name);
    // A type without a description gives an empty text, which typeLabel() then returns too.
    m_type = Utils::getEnumDesc<GoodsType>(goods.typeEnum).value_or(QString());
    auto* chip = new QLabel(m_type, body);
    chip->setObjectName(QStringLiteral("typeChip"));
    chip->setFont(MyThemeData::font(Scale::sp(22)));
    // Before scaling the numbers are radius 4, vertical padding 2 and horizontal padding 10.
    chip->setStyleSheet(QStringLiteral("background: #00A833; color: white; border-radius: %1px; padding: %2px %3px;").arg(Scale::wi(4)).arg(Scale::wi(2)).arg(Scale::wi(10)));
    titleRow->addWidget(chip, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    col->addLayout(titleRow);
    auto* rule = new QWidget(body);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);

    const QString cur = CashConfigHolder::current().currency;
    // The first SKU stands for the whole goods in the bar code and price rows. front() on an empty
    // list is undefined, so an empty SKU takes its place and the rows still appear.
    const GoodsInfoSkuList first = goods.skuList.empty() ? GoodsInfoSkuList() : goods.skuList.front();
    // The order here is the order on screen and in rows(). These five rows are always present: a
    // missing bar code leaves its value blank and a missing sale price is formatted as 0.
    m_rows << qMakePair(QStringLiteral("商品分类"), categoryName) << qMakePair(QStringLiteral("货号"), goods.spuCode)
           << qMakePair(QStringLiteral("条型码"), first.barCode.value_or(QString())) << qMakePair(QStringLiteral("单位"), goods.unitName)
           << qMakePair(QStringLiteral("售价"), cur + Utils::formatMoneyBySystem(first.salePrice.value_or(0.0)));
    // The member price row depends on the price being set, so a member price of 0 is still listed;
    // the pack fee below needs an amount above 0.
    if (first.memberPrice)
        m_rows << qMakePair(QStringLiteral("会员价"), cur + Utils::formatMoneyBySystem(*first.memberPrice));
    if (goods.packFee > 0)
        m_rows << qMakePair(QStringLiteral("打包费"), cur + Utils::formatMoneyBySystem(goods.packFee));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(Scale::wi(24));
    grid->setVerticalSpacing(Scale::hi(16));
    const QFont labelFont = MyThemeData::font(Scale::sp(26));
    // After the loop r is the first free grid row, which the label switch takes.
    int r = 0;
    for (const auto& [label, value] : m_rows) {
        auto* l = new QLabel(label, body);
        l->setFont(labelFont);
        l->setFixedWidth(Scale::wi(140));
        l->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        auto* v = new QLabel(value, body);
        // The name carries the label, as in "value:售价", so a single value can be looked up among
        // the children.
        v->setObjectName(QStringLiteral("value:") + label);
        // Amounts get the number font. "售价" and "会员价" are caught by the character "价"; "打包费" lacks
        // it and is compared by name.
        v->setFont(MyThemeData::font(Scale::sp(26), 400, label.contains(QStringLiteral("价")) || label == QStringLiteral("打包费") ? QStringLiteral("DIN") : QStringLiteral("微软雅黑")));
        if (label == QStringLiteral("售价"))
            v->setStyleSheet(QStringLiteral("color: #BA5050;"));
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    // This row is added by hand because its value is a widget, so it does not appear in rows().
    // The switch is given true for an enableLabel of exactly 1 and false for other values.
    auto* l = new QLabel(QStringLiteral("标签打印"), body);
    l->setFont(labelFont);
    l->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    grid->addWidget(l, r, 0);
    const ThemeData theme = MyThemeData::lightThemeData();
    // No change action: the switch only shows the setting.
    auto* toggle = new AnimatedToggle({QStringLiteral("是"), QStringLiteral("否")}, nullptr, Scale::w(160), Scale::h(50), Scale::sp(22), QColor(0xFFEEEEEE),
                                      theme.primary, goods.enableLabel == 1, Qt::white, AnimatedToggleShape::standard, body);
    toggle->setObjectName(QStringLiteral("labelToggle"));
    grid->addWidget(toggle, r, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);

    if (!goods.groupSnap.empty()) {
        auto* heading = new QLabel(QStringLiteral("套餐"), body);
        heading->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("AimamaPuHuiTi")));
        col->addWidget(heading);
        auto* d = new QWidget(body);
        d->setFixedHeight(1);
        d->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
        col->addWidget(d);
        for (const GoodsInfoGroupSnap& g : goods.groupSnap) {
            // A group without a goods list is treated as an empty one: its title is still shown,
            // with no chips under it.
            const auto list = g.goods.value_or(std::vector<GoodsInfoGroupSnapGoods>{});
            QString title = g.title.isEmpty() ? QStringLiteral("未设置") : g.title;
            // The count is added where there is something to choose from: four goods with numberOf
            // giving 2 add "(4选2)", while a single goods leaves the title as it is.
            if (list.size() > 1)
                title += QStringLiteral("(%1选%2)").arg(list.size()).arg(GroupGoodsSelection::numberOf(g));
            auto* t = new QLabel(title, body);
            t->setObjectName(QStringLiteral("groupTitle"));
            t->setFont(MyThemeData::font(Scale::sp(24)));
            t->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
            col->addWidget(t);
            auto* chips = new QWidget(body);
            auto* flow = new FlowLayout(chips, Scale::wi(12), Scale::hi(12));
            for (const GoodsInfoGroupSnapGoods& item : list) {
                auto* c = new QLabel(item.name.value_or(QString()) + QStringLiteral(" x ") + QString::number(item.number), chips);
                c->setObjectName(QStringLiteral("groupGoods"));
                c->setFont(MyThemeData::font(Scale::sp(22)));
                c->setStyleSheet(QStringLiteral("background: #187EAD; color: white; border-radius: %1px; padding: %2px %3px;").arg(Scale::wi(6)).arg(Scale::wi(6)).arg(Scale::wi(14)));
                flow->addWidget(c);
            }
            col->addWidget(chips);
        }
    }
    // Keeps the content at the top when it is shorter than the window.
    col->addStretch(1);
    // The panel has a fixed width, so the stretch gives the column the rest of the row: about 1200
    // - 400 = 800 before scaling.
    row->addWidget(scroll, 1);
}

// goods is taken by value so that it lives in the coroutine's frame and not with the caller.
QCoro::Task<void> goodsSellOutDialog(QWidget* context, GoodsInfoEntity goods)
{
    // Stands when there is no main controller; otherwise the controller's answer replaces it,
    // whatever it is.
    QString category = QStringLiteral("未知分类");
    if (MainController* c = MainController::find())
        category = c->getCategoryNameById(goods.categoryId);
    auto shown = DialogHost::show<bool>(context, new GoodsSellOutDialog(goods, category));
    // The result is dropped, since closing is the one outcome this dialog has.
    co_await std::move(shown);
}
