/*
 * Builds the table-merge dialog and runs the merge when it is confirmed. A tap in the grid goes
 * through toggle(), which updates m_chosen; that list then drives the grid's marks, the row of
 * cards and the confirm button, so they all follow one source. confirm() hands this table and the
 * chosen ones to the TableController, waits, and closes the dialog with the result. The free
 * function at the end creates the dialog, shows it and waits until it is closed.
 */
#include "components/tables/merge_order_dialog.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/shared/layout_clear.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/table_card.h"
#include "components/tables/table_dialog_frame.h"
#include "components/tables/table_pick_grid.h"
#include "controller/tables/table_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr double kCardSide = 230;
constexpr double kChosenSide = 170;
} // namespace

MergeOrderDialog::MergeOrderDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas, std::vector<TableInfoEntity> tables,
                                   QMap<QString, OrderEntity> orders, QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_orders(orders)
{
    setObjectName(QStringLiteral("mergeOrderDialog"));
    const TableDialogFrame f = buildTableDialogFrame(this, QStringLiteral("合单"), 1600, 900, 420);
    // The grid takes the orders by move; m_orders was copied from the same map in the initializer
    // list, because showChosen() looks up orders long after construction.
    m_grid = new TablePickGrid(std::move(tables), std::move(orders), std::move(areas), 4, 240, this);
    m_grid->onTap = [this](const QString& id) { toggle(id); };
    f.left->addWidget(m_grid);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("chosenTables"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height holds one card plus a margin, so the chosen cards scroll sideways only.
    scroll->setFixedHeight(Scale::wi(kChosenSide) + Scale::hi(24));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    m_chosenRow = new QWidget();
    m_chosenCards = new QHBoxLayout(m_chosenRow);
    m_chosenCards->setContentsMargins(0, 0, 0, 0);
    m_chosenCards->setSpacing(Scale::wi(12));
    scroll->setWidget(m_chosenRow);
    TouchScrollBehavior::apply(scroll);
    f.right->addWidget(scroll);
    f.right->addWidget(tableDialogArrow(this, true));
    auto* surviving = new TableCard(m_table, std::move(order), this);
    surviving->setObjectName(QStringLiteral("survivingCard"));
    surviving->setFixedSize(Scale::wi(kCardSide), Scale::wi(kCardSide));
    f.right->addWidget(surviving, 0, Qt::AlignHCenter);
    m_confirm = f.confirm;
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "merge tables"); });
    // Comes last because it fills m_chosenCards and sets m_confirm, which must exist by now. With
    // nothing chosen yet, it leaves the confirm button disabled.
    showChosen();
}

QStringList MergeOrderDialog::chosenIds() const
{
    QStringList ids;
    for (const auto& t : m_chosen)
        ids << t.id.value_or(QString());
    return ids;
}

QStringList MergeOrderDialog::shownChosen() const
{
    QStringList ids;
    // isVisibleTo() asks about the row, not the screen, so cards count even while the dialog
    // itself is not shown, and cards that were hidden explicitly are left out.
    for (const TableCard* c : m_chosenRow->findChildren<TableCard*>())
        if (c->isVisibleTo(m_chosenRow))
            ids << c->table().id.value_or(QString());
    return ids;
}

// A second tap on the same table removes it; a new one goes to the end, so tapping A, B, A, C
// leaves B, C. An id the grid does not know changes nothing in m_chosen.
void MergeOrderDialog::toggle(const QString& tableId)
{
    const auto it = std::find_if(m_chosen.begin(), m_chosen.end(), [&](const TableInfoEntity& t) { return t.id == tableId; });
    if (it != m_chosen.end())
        m_chosen.erase(it);
    else if (const TableInfoEntity* t = m_grid->table(tableId))
        m_chosen.push_back(*t);
    m_grid->setChosen(chosenIds());
    showChosen();
}

// Rebuilds the whole row from m_chosen instead of patching it, so call it after each change of
// that list.
void MergeOrderDialog::showChosen()
{
    clearLayoutLater(m_chosenCards);
    const int side = Scale::wi(kChosenSide);
    for (const auto& t : m_chosen) {
        const auto o = m_orders.constFind(t.id.value_or(QString()));
        auto* card = new TableCard(t, o == m_orders.constEnd() ? std::nullopt : std::optional<OrderEntity>(*o), m_chosenRow);
        card->setFixedSize(side, side);
        m_chosenCards->addWidget(card);
    }
    // The stretch takes the spare width and keeps the cards packed from the start of the row.
    m_chosenCards->addStretch(1);
    m_confirm->setEnabled(!m_chosen.empty());
}

QCoro::Task<void> MergeOrderDialog::confirm()
{
    TableController* c = TableController::find();
    if (m_busy || m_chosen.empty() || !c)
        co_return;
    // The dialog may be destroyed while the merge is awaited; only this guarded pointer tells
    // afterwards.
    QPointer<MergeOrderDialog> self(this);
    // Blocks a second confirm while the first is pending. It is not reset, because the dialog is
    // closed whether or not the merge succeeded.
    m_busy = true;
    ToastUtils::showLoading();
    auto merge = c->mergeOrder(m_table, m_chosen);
    const bool merged = co_await std::move(merge);
    ToastUtils::dismiss();
    // From here on only the local result is used, so the toast works without the dialog.
    if (self)
        DialogHost::finish(this, QVariant(merged));
    // A merge that could not be stored said so ("合单失败，请重试"): no success over it.
    if (merged)
        ToastUtils::toastSuccess(QStringLiteral("合单成功"));
}

QCoro::Task<void> mergeOrderDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                   std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders)
{
    auto* d = new MergeOrderDialog(std::move(table), std::move(order), std::move(areaList), std::move(tables), std::move(orders));
    auto shown = DialogHost::show<bool>(context, d, false);
    co_await std::move(shown);
}
