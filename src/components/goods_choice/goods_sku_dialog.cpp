/*
 * Shows the 规格 values and add-ons of one goods as tappable keys and hands back the confirmed
 * choice. A tap on a key changes the GoodsSkuSelection held by the dialog, and refresh() then
 * redraws header, price, key looks and chosen text from it. Add-on tiles hold a count fixed at
 * construction, so rebuildAddOns() replaces them when a count or the tab changes. confirm() writes
 * the result to a shared slot and finishes the dialog; goodsSkuDialog() reads the goods first,
 * then awaits the dialog and reads that slot.
 */
#include "components/goods_choice/goods_sku_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods_choice/choice_chip.h"
#include "components/goods_choice/goods_dialog_header.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/dialog_scroll_body.h"
#include "components/shared/triangle_painter.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "sql/service/goods_sql_service.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kPrimary(0xFF187EAD);

QString money(double v) { return Utils::formatMoneyBySystem(v); }

QWidget* divider(QWidget* parent)
{
    auto* d = new QWidget(parent);
    d->setFixedHeight(1);
    d->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    return d;
}

QLabel* title(const QString& text, QWidget* parent, int size = 26)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(size), 700, QStringLiteral("AimamaPuHuiTi")));
    l->setStyleSheet(QStringLiteral("color: #333333;"));
    return l;
}

// One add-on: its name and price; a stepper (minus, plus) for an add-on taken several times. A
// chosen one carries the corner mark with its count, or a check for one taken once.
class AddOnTile : public QWidget {
public:
    // Set by rebuildAddOns() after construction; one left empty makes its tap do nothing.
    std::function<void()> onBody, onPlus, onMinus;
    AddOnTile(const GoodsAugmentContent& a, qint64 count, QWidget* parent) : QWidget(parent), m_a(a), m_count(count)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Scale::hi(70));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Scale::wi(12), 0, Scale::wi(12), 0);
        row->setSpacing(Scale::wi(10));
        const bool stepper = a.multiple == 1;
        // handler points at the member, not at a copy of its function: onMinus and onPlus are
        // still empty while this constructor runs, so the function has to be looked up at the
        // click.
        auto key = [this, row](unsigned glyph, const char* name, std::function<void()>* handler) {
            auto* b = new QToolButton(this);
            b->setObjectName(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setIcon(QIcon(Utils::cashFontIcon(glyph, kPrimary, Scale::w(34))));
            b->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
            b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
            QObject::connect(b, &QToolButton::clicked, this, [handler] {
                if (*handler)
                    (*handler)();
            });
            row->addWidget(b);
        };
        if (stepper)
            key(0xE717, "minus", &onMinus);
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("addOnText"));
        text->setTextFormat(Qt::RichText);
        // The label shows rich text, so the name is escaped; a name such as "A<B" would otherwise
        // be read as markup.
        QString html = a.name.value_or(QString()).toHtmlEscaped();
        // An add-on with a price of zero shows its name alone.
        if (a.basicPrice > 0)
            html += QStringLiteral(" <span style=\"font-family:'DIN'; color:#BA5050;\">+%1</span>")
                        .arg(Decimal::fromDouble(a.basicPrice).toFixed(CashConfigHolder::current().decimalsDigits).c_str());
        text->setText(html);
        text->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
        // Lets a tap on the text reach the tile below it, where mouseReleaseEvent() calls onBody.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text);
        if (stepper)
            key(0xE719, "plus", &onPlus);
        setMinimumWidth(sizeHint().width() + Scale::wi(30));
    }
    qint64 count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel inwards on each side, so the 1 px border falls on whole pixels and is not
        // cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(r, Scale::w(6), Scale::w(6));
        p.fillPath(path, m_count > 0 ? QColor(24, 126, 173, 26) : Qt::white);
        p.setPen(QPen(m_count > 0 ? kPrimary : QColor(0xFFBDBDBD), 1));
        p.drawPath(path);
        if (m_count > 0) {
            const double side = Scale::w(36);
            p.save();
            // The origin moves to the corner square for the triangle, and the clip path moves back
            // by the same distance because it is read in the moved coordinates. With a width of
            // 200 and a side of 36 the origin is at x = 164 and the path shifts by -164, which
            // keeps the triangle inside the rounded border.
            p.translate(width() - side, 0);
            p.setClipPath(path.translated(-(width() - side), 0));
            TrianglePainter(kPrimary).paint(p, QSizeF(side, side));
            p.restore();
            // In widget coordinates again after restore(). With a width of 200 and a side of 36
            // the mark starts at x = 180.2, y = 0.72 and is 18.72 by 18, in the upper right part
            // of the corner square.
            const QRectF mark(width() - side * 0.55, side * 0.02, side * 0.52, side * 0.5);
            if (m_a.multiple == 1) {
                p.setPen(Qt::white);
                p.setFont(MyThemeData::font(Scale::sp(16), 700, QStringLiteral("DIN")));
                p.drawText(mark, Qt::AlignCenter, QString::number(m_count));
            } else {
                const QPixmap check = Utils::cashFontIcon(0xE71A, Qt::white, mark.height());
                p.drawPixmap(mark.toRect(), check);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acts on release and only inside the tile, so a press dragged off the tile is dropped.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onBody)
            onBody();
    }

private:
    GoodsAugmentContent m_a;
    qint64 m_count;
};
} // namespace

// Builds the lasting widgets once, then leaves the add-on tiles to rebuildAddOns() and the
// changing texts and looks to refresh(). Without a slot from the caller the dialog makes its own,
// so confirm() can write through m_out unchecked and result() still gives the choice.
GoodsSkuDialog::GoodsSkuDialog(GoodsSkuSelection selection, bool specOnly, Slot out, QWidget* parent)
    : QWidget(parent), m_sel(std::move(selection)), m_specOnly(specOnly), m_out(out ? std::move(out) : std::make_shared<std::optional<GoodsSkuSelection::Result>>())
{
    setObjectName(specOnly ? QStringLiteral("goodsOnlySkuDialog") : QStringLiteral("goodsSkuDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1050), Scale::h(1000), -1, Qt::white, this);
    outer->addWidget(box);
    // selection was moved into m_sel by the initialiser list, so the goods has to be read from
    // m_sel.
    const GoodsInfoEntity& goods = m_sel.goods();
    m_header = new GoodsDialogHeader(goods.coverImg, Scale::w(160), box);
    m_header->setLine(0, goods.name);
    // Closes without touching m_out, so the caller finds the slot empty.
    connect(m_header, &GoodsDialogHeader::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(m_header);

    const DialogScrollBody scrolling = dialogScrollBody(box);
    QScrollArea* scroll = scrolling.scroll;
    QWidget* body = scrolling.body;
    QVBoxLayout* col = scrolling.col;
    scroll->setObjectName(QStringLiteral("choices"));
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, Scale::hi(20), pad, Scale::hi(20));
    col->setSpacing(Scale::hi(14));
    // For a goods without 规格 m_valueKeys stays empty, and the loops in refresh() and the lookup in
    // valueKey() then find nothing to do.
    if (m_sel.isSkuGoods()) {
        col->addWidget(title(QStringLiteral("规格选择"), body, 28));
        for (int k = 0; k < m_sel.specCount(); ++k) {
            col->addWidget(title(m_sel.specName(k), body, 24));
            auto* keys = new QWidget(body);
            auto* flow = new FlowLayout(keys, Scale::wi(16), Scale::hi(14));
            std::vector<QPushButton*> row;
            for (const QString& v : m_sel.specValues(k)) {
                auto* chip = new ChoiceChip(v, keys);
                chip->setObjectName(QStringLiteral("value"));
                chip->setMinimumWidth(Scale::wi(120));
                // k and v are copied into the handler, as both loop variables are gone by the time
                // of a click.
                connect(chip, &QPushButton::clicked, this, [this, k, v] {
                    m_sel.tapValue(k, v);
                    refresh();
                });
                flow->addWidget(chip);
                row.push_back(chip);
            }
            // m_valueKeys[k][i] belongs to specValues(k)[i]. refresh() and valueKey() use one
            // index for both, so the values of a 规格 must keep their number and order while the
            // dialog is open.
            m_valueKeys.push_back(row);
            col->addWidget(keys);
            col->addWidget(divider(body));
        }
    }
    // In the picker m_tabRow, m_addOns and m_addOnCol stay null, and the methods that use them
    // test for that.
    if (!m_specOnly) {
        m_tabRow = new QWidget(body);
        m_tabRow->setObjectName(QStringLiteral("addOnTabs"));
        auto* tabFlow = new FlowLayout(m_tabRow, Scale::wi(12), Scale::hi(12));
        for (const GoodsSkuSelection::Tab& t : m_sel.tabs()) {
            auto* chip = new ChoiceChip(t.label, m_tabRow, 54, 22);
            // refresh() and tabKey() find a tab by this object name, so the prefix must be the
            // same in all three places.
            chip->setObjectName(QStringLiteral("tab:") + t.key);
            // Unlike a tile's tap this one may rebuild at once: the tab chips lie outside
            // m_addOnCol, so the chip being clicked is not deleted.
            connect(chip, &QPushButton::clicked, this, [this, key = t.key] {
                m_sel.setTab(key);
                rebuildAddOns();
                refresh();
            });
            tabFlow->addWidget(chip);
        }
        col->addWidget(m_tabRow);
        m_addOns = new QWidget(body);
        m_addOns->setObjectName(QStringLiteral("addOns"));
        m_addOnCol = new QVBoxLayout(m_addOns);
        m_addOnCol->setContentsMargins(0, 0, 0, 0);
        m_addOnCol->setSpacing(Scale::hi(12));
        col->addWidget(m_addOns);
    }
    // Takes up the spare height, so short content stays at the top of the scroll area.
    col->addStretch(1);
    box->body()->addWidget(scroll, 1);

    m_choiceBar = new QWidget(box);
    m_choiceBar->setObjectName(QStringLiteral("choiceBar"));
    m_choiceBar->setStyleSheet(QStringLiteral("background: #F7F7F7;"));
    auto* choiceRow = new QHBoxLayout(m_choiceBar);
    choiceRow->setContentsMargins(pad, Scale::hi(12), pad, Scale::hi(12));
    m_choice = new QLabel(m_choiceBar);
    m_choice->setObjectName(QStringLiteral("choice"));
    m_choice->setWordWrap(true);
    m_choice->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
    choiceRow->addWidget(m_choice);
    box->body()->addWidget(m_choiceBar);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(pad, Scale::hi(16), pad, Scale::hi(24));
    buttons->setSpacing(Scale::wi(30));
    m_clear = new QPushButton(QStringLiteral("清除选择"), box);
    m_clear->setObjectName(QStringLiteral("clearChoice"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFixedHeight(Scale::hi(80));
    m_clear->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_clear->setStyleSheet(PublicStyle::getCustomBorderTextButtonStyle(kPrimary) + QStringLiteral(" QPushButton { color: #187EAD; }"));
    m_confirm = new QPushButton(QStringLiteral("确认"), box);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFixedHeight(Scale::hi(80));
    m_confirm->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; }").arg(Scale::wi(4)));
    buttons->addWidget(m_clear, 1);
    buttons->addWidget(m_confirm, 1);
    box->body()->addLayout(buttons);

    // The picker taps each chosen value once more to take it back; an empty entry means no value
    // is chosen for that 规格 and is skipped. With add-ons, the branch calls only clearRecipes() and
    // taps no 规格 value.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_specOnly) {
            // The picker has no add-ons to clear: it clears the 规格 choice.
            for (int k = 0; k < m_sel.specCount(); ++k)
                if (!m_sel.valueList()[k].isEmpty())
                    m_sel.tapValue(k, m_sel.valueList()[k]);
        } else {
            m_sel.clearRecipes();
        }
        rebuildAddOns();
        refresh();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    rebuildAddOns();
    refresh();
}

// Throws away the group boxes and builds those of the current tab again with fresh counts. Must
// not run inside a tile's own mouse handler, since it deletes that tile.
void GoodsSkuDialog::rebuildAddOns()
{
    if (!m_addOnCol)
        return;
    // takeAt() hands over the layout item but deleting the item leaves its widget alive, so both
    // are deleted. The tiles go with their group box as its children. The loop ends when takeAt(0)
    // returns null on the empty layout.
    while (QLayoutItem* item = m_addOnCol->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const GoodsSkuSelection::Group& g : m_sel.shownGroups()) {
        auto* groupBox = new QWidget(m_addOns);
        groupBox->setObjectName(QStringLiteral("group:") + g.id);
        auto* gcol = new QVBoxLayout(groupBox);
        gcol->setContentsMargins(0, 0, 0, 0);
        gcol->setSpacing(Scale::hi(10));
        gcol->addWidget(title(g.name, groupBox, 24));
        auto* tiles = new QWidget(groupBox);
        auto* flow = new FlowLayout(tiles, Scale::wi(14), Scale::hi(14));
        for (const GoodsAugmentContent& a : g.content) {
            // An add-on without an id goes by the empty string, for its count as well as its
            // object name. Group "g1" with add-on "a7" gives "addOn:g1/a7", the name addOnTile()
            // searches for.
            const QString id = a.id.value_or(QString());
            auto* tile = new AddOnTile(a, m_sel.count(g.id, id), tiles);
            tile->setObjectName(QStringLiteral("addOn:") + g.id + QLatin1Char('/') + id);
            const QString gid = g.id;
            // The selection changes at once and only the redraw waits for the event loop. With the
            // dialog as context object, the queued call is dropped if the dialog is deleted first.
            auto after = [this] {
                // Rebuilt after the tap has returned: the tile that took it is replaced.
                QMetaObject::invokeMethod(this, [this] {
                    rebuildAddOns();
                    refresh();
                }, Qt::QueuedConnection);
            };
            // For an add-on taken several times the whole tile acts like its plus button. The
            // others have no stepper, so their onPlus and onMinus stay empty.
            if (a.multiple == 1) {
                tile->onBody = [this, gid, id, after] { m_sel.tapStep(gid, id); after(); };
                tile->onPlus = tile->onBody;
                tile->onMinus = [this, gid, id, after] { m_sel.tapMinus(gid, id); after(); };
            } else {
                tile->onBody = [this, gid, id, after] { m_sel.tapPlain(gid, id); after(); };
            }
            flow->addWidget(tile);
        }
        gcol->addWidget(tiles);
        m_addOnCol->addWidget(groupBox);
    }
}

// Returns HTML, so currency and unit are escaped. The picker shows the SKU price alone; otherwise
// the total is shown, followed by its base and add-on parts only when the add-ons cost something.
QString GoodsSkuDialog::priceLine() const
{
    const QString cur = CashConfigHolder::current().currency.toHtmlEscaped();
    const QString unit = m_sel.goods().unitName.toHtmlEscaped();
    // Passing all three texts in one arg() call replaces them in a single pass, so a "%1" inside a
    // unit name is not filled in again.
    QString html = QStringLiteral("售价 : %1%2/%3&nbsp;&nbsp;").arg(cur, money(m_specOnly ? m_sel.skuPrice() : m_sel.totalPrice()), unit);
    if (!m_specOnly && m_sel.totalRecipePrice() > 0)
        html += QStringLiteral("<span style=\"color:#FF7B7B;\">(基础价 : %1&nbsp;&nbsp;加价 : %2)</span>").arg(money(m_sel.skuPrice()), money(m_sel.totalRecipePrice()));
    return html;
}

// Brings the lasting widgets in line with m_sel and must follow each change to it. It does not
// touch the tile counts, which need rebuildAddOns().
void GoodsSkuDialog::refresh()
{
    const GoodsInfoSkuList& sku = m_sel.skuInfo();
    if (m_specOnly)
        m_header->setLine(1, QStringLiteral("条码 : ") + sku.barCode.value_or(QString()) + QStringLiteral("  货号  :  ") + m_sel.goods().spuCode);
    else
        m_header->setLine(1, QStringLiteral("条形码 : ") + sku.barCode.value_or(QString()));
    m_header->setHtmlLine(2, priceLine());
    for (int k = 0; k < int(m_valueKeys.size()); ++k) {
        const QStringList values = m_sel.specValues(k);
        for (int i = 0; i < int(m_valueKeys[size_t(k)].size()); ++i) {
            // The cast holds because the constructor puts nothing but ChoiceChip objects into
            // m_valueKeys.
            auto* chip = static_cast<ChoiceChip*>(m_valueKeys[size_t(k)][size_t(i)]);
            const QString& v = values[i];
            // Disabled is tested first, so it wins over the chosen look.
            chip->setLook(m_sel.isDisabled(v) ? ChoiceChip::Look::disabled
                                              : (m_sel.isChosen(k, v) ? ChoiceChip::Look::filled : ChoiceChip::Look::outlined));
        }
    }
    if (m_tabRow)
        for (auto* chip : m_tabRow->findChildren<ChoiceChip*>())
            chip->setLook(chip->objectName() == QStringLiteral("tab:") + m_sel.tab() ? ChoiceChip::Look::filled : ChoiceChip::Look::outlined);
    // The picker never shows the bar. The text is set even while the bar is hidden, so
    // choiceText() stays current.
    m_choiceBar->setVisible(!m_specOnly && m_sel.showsChoiceBar());
    m_choice->setText(QStringLiteral("已选:") + m_sel.choiceText());
}

QString GoodsSkuDialog::choiceText() const { return m_choice->text(); }
// isHidden() reports the bar's own setting, while isVisible() would also be false whenever the
// dialog itself is not on screen.
bool GoodsSkuDialog::choiceBarShown() const { return !m_choiceBar->isHidden(); }

// Null for a 规格 index out of range and for a value that 规格 does not have.
QPushButton* GoodsSkuDialog::valueKey(int spec, const QString& value) const
{
    if (spec < 0 || spec >= int(m_valueKeys.size()))
        return nullptr;
    const QStringList values = m_sel.specValues(spec);
    const int i = int(values.indexOf(value));
    return i < 0 ? nullptr : m_valueKeys[size_t(spec)][size_t(i)];
}

QPushButton* GoodsSkuDialog::tabKey(const QString& key) const
{
    return m_tabRow ? m_tabRow->findChild<QPushButton*>(QStringLiteral("tab:") + key) : nullptr;
}

// Finds only tiles of the groups now shown, and null in the picker. The pointer is dead after the
// next rebuildAddOns(), so it should be fetched again after each tap.
QWidget* GoodsSkuDialog::addOnTile(const QString& groupId, const QString& addOnId) const
{
    return m_addOns ? m_addOns->findChild<QWidget*>(QStringLiteral("addOn:") + groupId + QLatin1Char('/') + addOnId) : nullptr;
}

// Without a result the dialog stays open and the slot untouched. Otherwise the slot is filled
// before finish(), because the waiting coroutine reads it once the dialog has ended.
void GoodsSkuDialog::confirm()
{
    auto r = m_sel.confirm();
    if (!r)
        return; // a "sku" goods without a SKU of the chosen values
    *m_out = std::move(r);
    DialogHost::finish(this, true);
}

// A goods without any SKU counts as a failed read, so a caller that gets a goods can rely on at
// least one SKU.
QCoro::Task<std::optional<GoodsInfoEntity>> GoodsSkuDialog::readGoods(QString goodsId)
{
    // Lives in the coroutine frame, so the service outlasts the read it started.
    GoodsSqlService goodsSql;
    auto read = goodsSql.getInfoById(goodsId);
    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    if (!goods || goods->skuList.empty()) {
        ToastUtils::toastError(QStringLiteral("商品查询失败"));
        co_return std::nullopt;
    }
    co_return goods;
}

QCoro::Task<std::optional<GoodsSkuChoice>> goodsSkuDialog(QWidget* context, QString goodsId, std::optional<QString> value,
                                                          std::optional<std::vector<GoodsCartRecipe>> recipeValueList)
{
    auto read = GoodsSkuDialog::readGoods(goodsId);
    const std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    if (!goods)
        co_return std::nullopt;
    // A copy of the controller's list; without a controller it stays empty and the dialog has no
    // add-on groups to offer.
    std::vector<GoodsAugmentEntity> groups;
    if (MainController* c = MainController::find())
        groups = c->goodsAugmentList;
    // Shared with the dialog, so the result can still be read here after the dialog has been
    // destroyed.
    auto out = std::make_shared<std::optional<GoodsSkuSelection::Result>>();
    auto* dialog = new GoodsSkuDialog(GoodsSkuSelection(*goods, std::move(groups), std::move(value), std::move(recipeValueList)), false, out);
    auto shown = DialogHost::show<bool>(context, dialog);
    co_await std::move(shown);
    // The slot decides, not the value the dialog finished with: it is filled only by confirm(), so
    // any other way of closing ends here.
    if (!*out)
        co_return std::nullopt;
    GoodsSkuChoice choice;
    choice.sku = (*out)->sku;
    choice.recipe = (*out)->recipe;
    choice.totalRecipePrice = (*out)->totalRecipePrice;
    co_return choice;
}
