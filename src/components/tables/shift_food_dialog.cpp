/*
 * Moves a quantity of one dish line from this table to another. The grid's taps go to choose(),
 * while the step buttons and editQuantity() supply the amount; all of them end in setQuantity(),
 * which refreshes the text and decides whether confirming is possible. confirm() sends a copy of
 * the line with the chosen quantity to the TableController and closes the dialog only if the move
 * was done. The free function at the end creates the dialog, shows it and waits for it to close.
 */
#include "components/tables/shift_food_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/shared/elided_label.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/tables/table_card.h"
#include "components/tables/table_dialog_frame.h"
#include "components/tables/table_pick_grid.h"
#include "components/tables/table_target_slot.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "controller/tables/table_controller.h"
#include "model/base/record_copy.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kSourceCardSide = 150;
constexpr double kKeypadMax = 9999;

QPushButton* stepButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(Scale::wi(72), Scale::hi(64));
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D0D0D0; border-radius: %1px; background: white; color: #333333; font-size: %2px; }")
                         .arg(Scale::wi(6))
                         .arg(Scale::spi(30)));
    return b;
}
} // namespace

ShiftFoodDialog::ShiftFoodDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas, std::vector<TableInfoEntity> tables,
                                 QMap<QString, OrderEntity> orders, GoodsCartEntity line, QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_orders(orders), m_line(std::move(line))
{
    setObjectName(QStringLiteral("shiftFoodDialog"));
    const TableDialogFrame f = buildTableDialogFrame(this, QStringLiteral("转菜"), 1700, 900, 540);
    // The map is moved into the grid here, so choose() uses m_orders, the copy made in the
    // initializer list.
    m_grid = new TablePickGrid(std::move(tables), std::move(orders), std::move(areas), 4, 240, this);
    m_grid->onTap = [this](const QString& id) { choose(id); };
    f.left->addWidget(m_grid);

    auto* cards = new QHBoxLayout();
    auto* source = new TableCard(m_table, std::move(order), this);
    source->setObjectName(QStringLiteral("sourceCard"));
    source->setFixedSize(Scale::wi(kSourceCardSide), Scale::wi(kSourceCardSide));
    cards->addWidget(source);
    cards->addWidget(tableDialogArrow(this, false), 1);
    m_slot = new TableTargetSlot(kSourceCardSide, this);
    cards->addWidget(m_slot);
    f.right->addLayout(cards);

    auto* dish = new ElidedLabel(QStringLiteral("菜品: ") + m_line.name, this);
    dish->setObjectName(QStringLiteral("dishName"));
    dish->setFont(MyThemeData::font(Scale::sp(24), 700));
    f.right->addWidget(dish);

    auto* qty = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("转菜数量:"), this);
    caption->setFont(MyThemeData::font(Scale::sp(24)));
    qty->addWidget(caption);
    m_minus = stepButton(QStringLiteral("−"), "minus", this);
    connect(m_minus, &QPushButton::clicked, this, [this] { minus(); });
    qty->addWidget(m_minus);
    m_quantityBox = new QPushButton(this);
    m_quantityBox->setObjectName(QStringLiteral("quantity"));
    m_quantityBox->setFixedHeight(Scale::hi(64));
    m_quantityBox->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D0D0D0; border-radius: %1px; background: white; color: #333333; font-size: %2px; font-weight: 700; }")
                                     .arg(Scale::wi(6))
                                     .arg(Scale::spi(28)));
    connect(m_quantityBox, &QPushButton::clicked, this, [this] { spawn(editQuantity(), "dish move quantity"); });
    qty->addWidget(m_quantityBox, 1);
    m_plus = stepButton(QStringLiteral("+"), "plus", this);
    connect(m_plus, &QPushButton::clicked, this, [this] { plus(); });
    qty->addWidget(m_plus);
    f.right->addLayout(qty);

    m_confirm = f.confirm;
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "move a dish"); });
    // Runs last because it writes to m_quantityBox and m_confirm. The dialog starts at 0 with no
    // target, so confirming is disabled until both are set.
    setQuantity(0);
}

QString ShiftFoodDialog::quantityText(double quantity) { return Utils::endInteger(Money::truncate(quantity, 2), 2); }

bool ShiftFoodDialog::weighed() const { return m_line.typeEnum == QLatin1String("weight"); }

// The one place that changes m_quantity, so the text and the button cannot drift from it. It does
// not limit the value; callers clamp first. Only the text is cut to two decimals, the stored
// quantity is kept as given.
void ShiftFoodDialog::setQuantity(double quantity)
{
    m_quantity = quantity;
    m_quantityBox->setText(quantityText(quantity));
    m_confirm->setEnabled(m_target.id && m_quantity > 0);
}

TableCard* ShiftFoodDialog::targetCard() const { return m_slot->card(); }

// Unlike a toggle, a tap on the table already chosen keeps it, and a tap on another replaces it.
// An id unknown to the grid leaves the earlier target in place.
void ShiftFoodDialog::choose(const QString& tableId)
{
    const TableInfoEntity* t = m_grid->table(tableId);
    if (!t)
        return;
    // Stored as a copy, so confirm() does not depend on the grid's pointer staying valid.
    m_target = *t;
    m_grid->setChosen({tableId});
    const auto o = m_orders.constFind(tableId);
    m_slot->setTarget(m_target, o == m_orders.constEnd() ? std::nullopt : std::optional<OrderEntity>(*o));
    // The quantity is unchanged; the call is there to enable the confirm button now that a target
    // exists.
    setQuantity(m_quantity);
}

// Steps by 1 and stops at what the line holds: with 2.5 on the line, the quantity goes 0, 1, 2,
// 2.5.
void ShiftFoodDialog::plus() { setQuantity(std::min(Money::add(m_quantity, 1), m_line.number)); }

// Stops at 1 for counted goods and at 0.01 for weighed ones: a weighed 1.5 goes to 0.5 and then to
// 0.01.
void ShiftFoodDialog::minus() { setQuantity(std::max(Money::sub(m_quantity, 1), weighed() ? 0.01 : 1.0)); }

// A weighed line asks the weighing dialog, any other the number keypad. Either may outlast this
// dialog, so self is tested after each wait before a member is touched.
QCoro::Task<void> ShiftFoodDialog::editQuantity()
{
    QPointer<ShiftFoodDialog> self(this);
    if (weighed()) {
        GoodsChoiceDialogs* dialogs = GoodsChoiceDialogs::find();
        if (!dialogs)
            co_return;
        // The weighing gets its own copy; m_line must keep its full number, because that is the
        // upper limit for every later change.
        auto weigh = dialogs->goodsWeightDialog(copyOf(m_line), m_line.number);
        const GoodsCartEntity weighedLine = co_await std::move(weigh);
        // 0: the weighing was cancelled
        if (self && weighedLine.number != 0)
            setQuantity(std::min(weighedLine.number, m_line.number));
        co_return;
    }
    auto ask = numberKeyboardDialog(this, QStringLiteral("商品数量"), m_line.number);
    const std::optional<double> typed = co_await std::move(ask);
    // Closing the keypad without a value keeps the old quantity. Otherwise the smallest of the
    // typed value, 9999 and the line's number counts: typing 5 for a line of 3 gives 3.
    if (self && typed)
        setQuantity(std::min(std::min(*typed, kKeypadMax), m_line.number));
}

QCoro::Task<void> ShiftFoodDialog::confirm()
{
    TableController* c = TableController::find();
    // Repeats the button's conditions because confirm() is public and can be called without a
    // click; m_busy also stops a second move while one is pending.
    if (m_busy || !m_target.id || m_quantity <= 0 || !c)
        co_return;
    QPointer<ShiftFoodDialog> self(this);
    // Only the copy carries the partial quantity. If the move fails, m_line still holds the full
    // number for the next try.
    GoodsCartEntity moved = copyOf(m_line);
    moved.number = m_quantity;
    m_busy = true;
    auto move = c->shiftFood(m_table, m_target, moved);
    const bool done = co_await std::move(move);
    // Must come before m_busy is written, as the dialog may have been destroyed during the move.
    if (!self)
        co_return;
    // Released on failure too, since the dialog then stays open and has to accept another confirm.
    m_busy = false;
    // Not moved (the target's order is not held, nothing could be stored): the dish stayed, the
    // dialog stays for another choice.
    if (done)
        DialogHost::finish(this, QVariant(true));
}

QCoro::Task<void> shiftFoodDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                  std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders, GoodsCartEntity line)
{
    auto* d = new ShiftFoodDialog(std::move(table), std::move(order), std::move(areaList), std::move(tables), std::move(orders), std::move(line));
    // The result is not passed on, because confirm() has already carried out the move before the
    // dialog closes.
    auto shown = DialogHost::show<bool>(context, d, false);
    co_await std::move(shown);
}
