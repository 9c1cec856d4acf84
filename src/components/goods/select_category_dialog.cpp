/*
 * Lets the user choose goods categories from blocks, one for each top-level category, with a
 * button for the whole and one for each child. Taps go to the model, which decides what the choice
 * becomes; its change notice then rebuilds all the blocks, so a button's colour comes from the
 * model and not from the button. Confirming has the model work out the result with the category
 * table, puts it into the shared slot and closes the dialog, after which selectCategoryDialog
 * returns it.
 */
#include "components/goods/select_category_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/dialog_action_row.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/layout_clear.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "sql/service/goods_category_sql_service.h"
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A parent without an entry in the map, or no main controller, gives an empty list, and the block
// then has just its "全部" button.
std::vector<GoodsCategoryInfoEntity> shownChildren(const QString& parentId)
{
    MainController* c = MainController::find();
    return c ? c->subCategoryMap.value(parentId) : std::vector<GoodsCategoryInfoEntity>{};
}
} // namespace

SelectCategoryDialog::SelectCategoryDialog(std::vector<GoodsCategoryInfoEntity> given, Slot out, QWidget* parent)
    : QWidget(parent), m_model(std::move(given)), m_out(std::move(out))
{
    setObjectName(QStringLiteral("selectCategoryDialog"));
    // The parents are copied once and stay fixed while the dialog is open, whereas the children
    // are read again at each redraw.
    if (MainController* c = MainController::find())
        m_parents = c->state.categoryList.get();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1000), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("选择商品分类"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("categoryBlocks"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_blocks = new QWidget(scroll);
    m_blocks->setStyleSheet(QStringLiteral("background: white;"));
    m_blockCol = new QVBoxLayout(m_blocks);
    m_blockCol->setContentsMargins(Scale::wi(30), Scale::hi(20), Scale::wi(30), Scale::hi(20));
    m_blockCol->setSpacing(Scale::hi(16));
    scroll->setWidget(m_blocks);
    TouchScrollBehavior::apply(scroll);
    box->body()->addWidget(scroll, 1);
    auto actions = dialogActionRow(box);
    m_cancel = actions.cancel;
    m_confirm = actions.confirm;
    box->body()->addLayout(actions.row);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    m_model.choice.listen(this, [this] { redraw(); });
    // The listener answers to later changes, so the first build is called directly.
    redraw();
}

// Gives the buttons of one block in the order they were made: "全部" at index 0, then the children.
// The cast leaves out the block's other child objects, such as its layout. An unknown id gives an
// empty list.
QList<QPushButton*> SelectCategoryDialog::buttonsOf(const QString& parentId) const
{
    QWidget* block = m_blocks->findChild<QWidget*>(QStringLiteral("block_") + parentId);
    QList<QPushButton*> out;
    if (block)
        for (QObject* o : block->children())
            if (auto* b = qobject_cast<QPushButton*>(o))
                out << b;
    return out;
}

// Empties the column and builds it again from the model. This can run inside the click of a button
// that it removes, so the old widgets must not be destroyed on the spot.
void SelectCategoryDialog::redraw()
{
    clearLayoutLater(m_blockCol);
    const QString primary = QStringLiteral("#187EAD");
    auto button = [&](QWidget* parent, const QString& text, bool on) {
        auto* b = new QPushButton(text, parent);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // Both sides use the width scale, which keeps the button square when width and height
        // scale differently.
        b->setFixedSize(Scale::wi(140), Scale::wi(140));
        // The font size is written without decimals. A chosen button is white on blue, the others
        // blue on white.
        b->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px; border: 1px solid %2; border-radius: %3px; background: %4; color: %5; }")
                             .arg(Scale::sp(24), 0, 'f', 0)
                             .arg(primary)
                             .arg(Scale::wi(6))
                             .arg(on ? primary : QStringLiteral("white"), on ? QStringLiteral("white") : primary));
        return b;
    };
    for (const GoodsCategoryInfoEntity& parent : m_parents) {
        const std::vector<GoodsCategoryInfoEntity> children = shownChildren(parent.id);
        auto* name = new QLabel(parent.name, m_blocks);
        name->setFont(MyThemeData::font(Scale::sp(26), 700));
        m_blockCol->addWidget(name);
        auto* rule = new QWidget(m_blocks);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
        m_blockCol->addWidget(rule);
        auto* block = new QWidget(m_blocks);
        // buttonsOf looks the block up by this name, so the prefix has to be the same in both
        // places.
        block->setObjectName(QStringLiteral("block_") + parent.id);
        auto* flow = new FlowLayout(block, Scale::wi(16), Scale::hi(16));
        // Lit only when the parent's own id is in the choice; the children are asked for
        // separately below.
        auto* all = button(block, QStringLiteral("全部"), m_model.isChosen(parent.id));
        // Parent and children are captured by value, because the loop's variables are gone by the
        // time of the click. The model thus gets the children that were on screen.
        connect(all, &QPushButton::clicked, this, [this, parent, children] { m_model.tapAll(parent, children); });
        flow->addWidget(all);
        for (const GoodsCategoryInfoEntity& child : children) {
            auto* b = button(block, child.name, m_model.isChosen(child.id));
            connect(b, &QPushButton::clicked, this, [this, parent, child] { m_model.tapChild(parent, child); });
            flow->addWidget(b);
        }
        m_blockCol->addWidget(block);
    }
    m_blockCol->addStretch(1);
}

// The slot is written before finish, as the caller reads it once the dialog has closed. A failed
// read leaves both the slot and the choice alone, so the button can simply be pressed again.
void SelectCategoryDialog::confirm()
{
    auto result = m_model.confirm(GoodsCategorySqlService());
    if (!result)
        return; // the table could not be read: the dialog stays open
    *m_out = std::move(*result);
    DialogHost::finish(this, true);
}

// Shows the dialog and waits for its end. The result is read from the slot and not from the
// awaited bool: closing or cancelling leaves it without a value, which is not the same as a
// confirmed empty list.
QCoro::Task<std::optional<std::vector<GoodsCategoryInfoEntity>>> selectCategoryDialog(QWidget* context,
                                                                                      std::vector<GoodsCategoryInfoEntity> given)
{
    auto out = std::make_shared<std::optional<std::vector<GoodsCategoryInfoEntity>>>();
    auto shown = DialogHost::show<bool>(context, new SelectCategoryDialog(std::move(given), out));
    co_await std::move(shown);
    co_return *out;
}
