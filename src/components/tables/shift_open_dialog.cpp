/*
 * Lets a cashier pick a destination for a table's party and carries out the move. A tap in the
 * grid runs choose(), which stores the target, redraws the slot and enables the button; a click on
 * the button starts confirm(), which awaits the controller and then finishes the dialog.
 * shiftOpenDialog() wraps this in one task that stays pending until the host reports the dialog
 * closed.
 */
#include "components/tables/shift_open_dialog.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/tables/table_card.h"
#include "components/tables/table_dialog_frame.h"
#include "components/tables/table_pick_grid.h"
#include "components/tables/table_target_slot.h"
#include "controller/tables/table_controller.h"
#include "utils/async_utils.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kMovedCardSide = 230;
} // namespace

ShiftOpenDialog::ShiftOpenDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas,
                                 std::vector<TableInfoEntity> tables, QWidget* parent)
    : QWidget(parent), m_table(std::move(table))
{
    setObjectName(QStringLiteral("shiftOpenDialog"));
    const TableDialogFrame f = buildTableDialogFrame(this, QStringLiteral("转台"), 1600, 900, 400);
    // The targets alone: a free table has no order to show.
    m_grid = new TablePickGrid(std::move(tables), {}, std::move(areas), 5, 196, this);
    m_grid->onTap = [this](const QString& id) { choose(id); };
    f.left->addWidget(m_grid);
    auto* moved = new TableCard(m_table, std::move(order), this);
    moved->setObjectName(QStringLiteral("movedCard"));
    moved->setFixedSize(Scale::wi(kMovedCardSide), Scale::wi(kMovedCardSide));
    f.right->addWidget(moved, 0, Qt::AlignHCenter);
    f.right->addWidget(tableDialogArrow(this, true));
    m_slot = new TableTargetSlot(kMovedCardSide, this);
    f.right->addWidget(m_slot, 0, Qt::AlignHCenter);
    m_confirm = f.confirm;
    m_confirm->setEnabled(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "shift table"); });
}

TableCard* ShiftOpenDialog::targetCard() const { return m_slot->card(); }

void ShiftOpenDialog::choose(const QString& tableId)
{
    const TableInfoEntity* t = m_grid->table(tableId);
    // An id the grid doesn't know leaves the earlier choice, and the button's state, as they were.
    if (!t)
        return;
    m_target = *t;
    m_grid->setChosen({tableId});
    m_slot->setTarget(m_target, std::nullopt);
    m_confirm->setEnabled(true);
}

QCoro::Task<void> ShiftOpenDialog::confirm()
{
    TableController* c = TableController::find();
    // m_busy stops a second tap from sending the move again while the first is awaited; it stays
    // set, since a finished move closes the dialog.
    if (m_busy || !m_target.id || !c)
        co_return;
    // The widget can be deleted during the wait, so it is tested through this guarded pointer
    // before being touched again.
    QPointer<ShiftOpenDialog> self(this);
    m_busy = true;
    auto move = c->shiftTable(m_table, m_target);
    co_await std::move(move);
    if (self)
        DialogHost::finish(this, QVariant(true));
}

QCoro::Task<void> shiftOpenDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                  std::vector<TableInfoEntity> tables)
{
    auto* d = new ShiftOpenDialog(std::move(table), std::move(order), std::move(areaList), std::move(tables));
    auto shown = DialogHost::show<bool>(context, d, false);
    // The value that confirm() passes to finish() is dropped here, so the caller can't tell a move
    // from a plain close.
    co_await std::move(shown);
}
