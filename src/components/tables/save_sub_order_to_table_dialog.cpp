/*
 * Lets the cashier pick an open table for a batch and returns that table's master order.
 * offeredTables() filters and orders the floor, the constructor draws one tile per offered table,
 * and toggleChoice() keeps at most one id in m_chosen. Confirming closes the dialog with the
 * table's id only; the coroutine at the end then looks up the order under that id. masterOf()
 * serves both the check at the click and this final lookup, so each sees the controller's current
 * map.
 */
#include "components/tables/save_sub_order_to_table_dialog.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/table_choice_tile.h"
#include "controller/tables/table_controller.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPerRow = 3;

QLabel* infoRow(const QString& name, const QString& value, QWidget* parent)
{
    auto* l = new QLabel(name + QStringLiteral("：") + value, parent);
    l->setStyleSheet(QStringLiteral("font-size:%1px;color:#333333;").arg(Scale::spi(24)));
    l->setAccessibleName(name);
    return l;
}

// The master order the table holds now; the floor may have changed while the dialog was open.
std::optional<OrderEntity> masterOf(const QString& tableId)
{
    // The order is returned as a copy, so it stays valid when the controller's map changes later.
    TableController* tables = TableController::find();
    if (!tables)
        return std::nullopt;
    const auto it = tables->tableOrderMap.constFind(tableId);
    if (it == tables->tableOrderMap.constEnd())
        return std::nullopt;
    return *it;
}
} // namespace

// A table qualifies when its status is "opening" and the order map has an entry under its id.
// Floor order is kept except for the batch's own table, which moves to the front: with A, B, C all
// open and C its own, the result is C, A, B.
std::vector<TableInfoEntity> SaveSubOrderToTableDialog::offeredTables(const std::vector<TableInfoEntity>& floor,
                                                                      const QMap<QString, OrderEntity>& orders,
                                                                      const std::optional<QString>& ownTableId)
{
    std::vector<TableInfoEntity> offered;
    for (const auto& t : floor) {
        const QString id = t.id.value_or(QString());
        if (t.status.value_or(QString()) != QLatin1String("opening") || !orders.contains(id))
            continue;
        if (ownTableId && id == *ownTableId)
            offered.insert(offered.begin(), t);
        else
            offered.push_back(t);
    }
    return offered;
}

SaveSubOrderToTableDialog::SaveSubOrderToTableDialog(const OrderEntity& subOrder, std::vector<TableInfoEntity> offered, QWidget* parent)
    : QWidget(parent), m_tables(std::move(offered))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("指定落单"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(20));
    col->setSpacing(Scale::hi(10));
    const QString tableName = subOrder.tableParty ? subOrder.tableParty->tableName.value_or(QString()) : QString();
    col->addWidget(infoRow(QStringLiteral("订单号"), subOrder.orderNo, box));
    col->addWidget(infoRow(QStringLiteral("房台"), tableName, box));
    col->addWidget(infoRow(QStringLiteral("合计"), Utils::formatMoneyBySystem(subOrder.payAmount.toDouble()), box));
    col->addWidget(infoRow(QStringLiteral("下单时间"),
                           QDateTime::fromMSecsSinceEpoch(subOrder.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), box));
    auto* line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E5E5E5;"));
    col->addWidget(line);
    auto* prompt = new QLabel(QStringLiteral("请选择落单房台"), box);
    prompt->setStyleSheet(QStringLiteral("font-size:%1px;color:#333333;font-weight:500;").arg(Scale::spi(24)));
    col->addWidget(prompt);

    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* gridHolder = new QWidget();
    QPalette white = gridHolder->palette();
    white.setColor(QPalette::Window, Qt::white);
    gridHolder->setPalette(white);
    gridHolder->setAutoFillBackground(true);
    auto* grid = new QGridLayout(gridHolder);
    grid->setContentsMargins(0, 0, 0, 0);
    TableController* tables = TableController::find();
    const int side = Scale::wi(200);
    int n = 0;
    for (const auto& t : m_tables) {
        const QString id = t.id.value_or(QString());
        std::optional<OrderEntity> order;
        // Without a controller or a held order the tile is still made, just with no order, so the
        // tiles stay in step with m_tables.
        if (tables && tables->tableOrderMap.contains(id))
            order = tables->tableOrderMap.value(id);
        auto* tile = new TableChoiceTile(t, std::move(order), gridHolder);
        tile->setFixedSize(side, side);
        tile->onTap = [this, id] { toggleChoice(id); };
        // Tiles fill three columns row by row: the fifth tile has n = 4 and lands in row 1, column
        // 1.
        grid->addWidget(tile, n / kPerRow, n % kPerRow, Qt::AlignLeft | Qt::AlignTop);
        // m_tiles[i] belongs to m_tables[i]; tileOf() and toggleChoice() rely on this shared
        // index, so neither list may be reordered or filtered alone.
        m_tiles.push_back(tile);
        ++n;
    }
    // This row lies below the last tile and takes the spare height: 4 tiles use rows 0 and 1, and
    // 4 / 3 + 1 = 2. The stretched column after the third does the same for the width.
    grid->setRowStretch(n / kPerRow + 1, 1);
    grid->setColumnStretch(kPerRow, 1);
    scroll->setWidget(gridHolder);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);

    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 70, 26, box);
    // The button stays enabled without a choice, so the click itself tests for one, and also that
    // the chosen table still has a master order.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // An impossible choice leaves the dialog open.
        if (m_chosen.isEmpty() || !masterOf(m_chosen))
            return;
        DialogHost::finish(this, QVariant(m_chosen));
    });
    col->addWidget(m_confirm);
    box->body()->addLayout(col, 1);

    // Needs the finished tiles, since toggleChoice() marks them. Only the front is compared
    // because offeredTables() puts the batch's own table there. Testing tableId first matters: two
    // unset ids would compare equal, and the dereference below needs a value.
    if (subOrder.tableId && !m_tables.empty() && m_tables.front().id == subOrder.tableId)
        toggleChoice(*subOrder.tableId);
}

QStringList SaveSubOrderToTableDialog::shownIds() const
{
    QStringList ids;
    for (const auto& t : m_tables)
        ids << t.id.value_or(QString());
    return ids;
}

// Gives null when no offered table has this id.
QWidget* SaveSubOrderToTableDialog::tileOf(const QString& tableId) const
{
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (m_tables[i].id == std::optional<QString>(tableId))
            return m_tiles[i];
    return nullptr;
}

void SaveSubOrderToTableDialog::toggleChoice(const QString& tableId)
{
    // With A chosen, a tap on B switches to B, and a second tap on B leaves an empty string, which
    // means no choice.
    m_chosen = m_chosen == tableId ? QString() : tableId;
    // The isEmpty() test keeps a table whose id is an empty string from being marked when the
    // choice is cleared.
    for (size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setChosen(!m_chosen.isEmpty() && m_tables[i].id == std::optional<QString>(m_chosen));
}

QCoro::Task<std::optional<OrderEntity>> saveSubOrderToTableDialog(QWidget* context, OrderEntity subOrder)
{
    TableController* tables = TableController::find();
    if (!tables)
        co_return std::nullopt;
    // The offer is fixed when the dialog opens; later changes on the floor do not alter the tiles,
    // only the lookups through masterOf().
    auto offered = SaveSubOrderToTableDialog::offeredTables(tables->state.tableList.get(), tables->tableOrderMap, subOrder.tableId);
    auto* d = new SaveSubOrderToTableDialog(subOrder, std::move(offered));
    auto shown = DialogHost::show<QString>(context, d, false);
    const std::optional<QString> chosen = co_await std::move(shown);
    // Closing without a choice ends here with no order.
    if (!chosen || chosen->isEmpty())
        co_return std::nullopt;
    // May still be empty if the table lost its master order after the click was checked.
    co_return masterOf(*chosen);
}
