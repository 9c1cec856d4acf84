/*
 * Shows tables as a grid of tappable tiles filtered by dining area and hands the chosen ids back
 * through DialogHost. The members m_area and m_chosen hold the state; toggle() and chooseArea()
 * change them and then call rebuild(), which replaces the tiles with new ones. shownIds() and
 * rebuild() apply the same filter in the same order, so tileOf() can use a position in one as an
 * index into the tiles of the other. tableChoiceDialog() wraps the whole as a coroutine that ends
 * with the choice or nothing.
 */
#include "components/tables/table_choice_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/table_choice_tile.h"
#include "utils/toast_utils.h"
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPerRow = 5;
} // namespace

TableChoiceDialog::TableChoiceDialog(const QString& title, std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders,
                                     std::vector<AreaInfoEntity> areas, bool several, QWidget* parent)
    : QWidget(parent), m_tables(std::move(tables)), m_orders(std::move(orders)), m_areas(std::move(areas)), m_several(several)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1000), Scale::h(820), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(24), Scale::hi(12), Scale::wi(24), Scale::hi(20));
    col->setSpacing(Scale::hi(12));
    m_areaTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 56, box);
    // The first tab stands for no filter, so area i of m_areas sits at tab i + 1; chooseArea()
    // undoes that shift.
    QStringList labels{QStringLiteral("全部")};
    for (const auto& a : m_areas)
        labels << a.name.value_or(QString());
    m_areaTabs->setTabs(labels);
    connect(m_areaTabs, &CategoryTabBar::tapped, this, [this](int i) { chooseArea(i); });
    col->addWidget(m_areaTabs);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_grid = new QWidget();
    // rebuild() casts this layout to QGridLayout without a check, so its type must not change here
    // alone.
    new QGridLayout(m_grid);
    scroll->setWidget(m_grid);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 70, 26, box);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_chosen.isEmpty()) {
            ToastUtils::toastInfo(QStringLiteral("请选择房台"));
            return;
        }
        // The variant holds a QStringList, the type tableChoiceDialog() asks show() for; the two
        // must change together.
        DialogHost::finish(this, QVariant(m_chosen));
    });
    col->addWidget(m_confirm);
    box->body()->addLayout(col, 1);
    rebuild();
}

void TableChoiceDialog::chooseArea(int index)
{
    // An empty m_area means no filter. With 3 areas, index 3 picks m_areas[2], while 0, a negative
    // index or 4 shows all tables, as does an area without an id. The choice is kept, so a table
    // chosen under another area still goes to the caller.
    m_area = index <= 0 || index > int(m_areas.size()) ? QString() : m_areas[size_t(index - 1)].id.value_or(QString());
    m_areaTabs->setCurrent(std::max(0, index));
    rebuild();
}

void TableChoiceDialog::toggle(const QString& tableId)
{
    // A second tap takes the table out again in both modes, so a single choice can become empty.
    // With several, the ids stay in the order of the taps.
    if (m_chosen.contains(tableId))
        m_chosen.removeAll(tableId);
    else if (m_several)
        m_chosen << tableId;
    else
        m_chosen = QStringList{tableId};
    rebuild();
}

QStringList TableChoiceDialog::shownIds() const
{
    QStringList ids;
    for (const auto& t : m_tables)
        if (m_area.isEmpty() || t.areaId == m_area)
            ids << t.id.value_or(QString());
    return ids;
}

QWidget* TableChoiceDialog::tileOf(const QString& tableId) const
{
    // Null for an id that is unknown or hidden by the area filter.
    const QStringList ids = shownIds();
    const int i = int(ids.indexOf(tableId));
    return i >= 0 && i < int(m_tiles.size()) ? m_tiles[size_t(i)] : nullptr;
}

void TableChoiceDialog::rebuild()
{
    // A tap runs toggle() from inside the tile's own mouse handler and onTap, so the tile must
    // outlive this call: it is hidden now and deleted later by the event loop.
    for (QWidget* w : m_tiles) {
        w->hide();
        w->deleteLater();
    }
    m_tiles.clear();
    auto* grid = static_cast<QGridLayout*>(m_grid->layout());
    int n = 0;
    const int side = Scale::wi(170);
    for (const auto& t : m_tables) {
        // A table without an area fails this test for any chosen area and shows only under the
        // first tab.
        if (!m_area.isEmpty() && t.areaId != m_area)
            continue;
        const QString id = t.id.value_or(QString());
        const auto it = m_orders.constFind(id);
        auto* tile = new TableChoiceTile(t, it == m_orders.constEnd() ? std::nullopt : std::optional<OrderEntity>(*it), m_grid);
        tile->setFixedSize(side, side);
        tile->setChosen(m_chosen.contains(id));
        // The id is captured by value, as the loop's variable is gone by the time of the tap.
        tile->onTap = [this, id] { toggle(id); };
        // Tile 7, counted from 0, goes to row 1, column 2.
        grid->addWidget(tile, n / kPerRow, n % kPerRow, Qt::AlignLeft | Qt::AlignTop);
        m_tiles.push_back(tile);
        ++n;
    }
    // The spare height goes to an empty row under the tiles (row 2 for 7 tiles) and the spare
    // width to the column after the fifth, so the tiles stay packed at the top left.
    grid->setRowStretch(n / kPerRow + 1, 1);
    grid->setColumnStretch(kPerRow, 1);
}

QCoro::Task<std::optional<QStringList>> tableChoiceDialog(QWidget* context, QString title, std::vector<TableInfoEntity> tables,
                                                          QMap<QString, OrderEntity> orders, std::vector<AreaInfoEntity> areas, bool several)
{
    auto* d = new TableChoiceDialog(title, std::move(tables), std::move(orders), std::move(areas), several);
    auto shown = DialogHost::show<QStringList>(context, d, false);
    std::optional<QStringList> r = co_await std::move(shown);
    // A closed dialog and an empty list look the same to the caller.
    if (!r || r->isEmpty())
        co_return std::nullopt;
    co_return r;
}
