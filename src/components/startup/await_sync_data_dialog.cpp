/*
 * Lists the records waiting in the local sync queue, page by page, under a title with the
 * remaining count. The list's signals spawn refresh(), which replaces the rows with page 1, or
 * loadMore(), which appends page m_page; both turn records into widgets with rowFor(). The title
 * does not come from these rows: showCount() takes it from the sync engine, so the number can
 * differ from the rows on screen. Both loads wait for the database and check afterwards that the
 * dialog still exists.
 */
#include "components/startup/await_sync_data_dialog.h"
#include "common/json_parse.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "model/enums.h"
#include "model/order_entity.h"
#include "service/sync_engine_link.h"
#include "sql/service/sync_data_sql_service.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// In local time and without the year. A record without a creation time counts as 0 and shows the
// start of 1970, in UTC+8 "01-01 08:00".
QString timeOf(const SyncDataInfoEntity& r)
{
    return QDateTime::fromMSecsSinceEpoch(r.createdAt.value_or(0)).toString(QStringLiteral("MM-dd HH:mm"));
}

QLabel* text(const QString& t, QWidget* parent, double size, const QColor& color, int weight = 400)
{
    return textLabel(t, parent, size, color, weight);
}

// A white rounded panel.
class Card : public QWidget {
public:
    explicit Card(QColor fill = Qt::white) : m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xFFE0E0E0));
        p.setBrush(m_fill);
        // The one-pixel pen is centred on the path. Moving the path in by half a pixel keeps the
        // border inside the widget: at a width of 100 it runs from 0.5 to 99.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Scale::w(8), Scale::w(8));
    }

private:
    QColor m_fill;
};

constexpr unsigned kOrderGlyph = 0xE649;
constexpr unsigned kRecordGlyph = 0xE6FC;
} // namespace

// Needs no dialog, only the record. The card is returned without a parent, so the caller has to
// hand it to one.
QWidget* AwaitSyncDataDialog::rowFor(const SyncDataInfoEntity& r)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    const QString type = r.type.value_or(QString());
    const QString id = r.id.value_or(QString());
    auto* card = new Card();
    card->setObjectName(QStringLiteral("syncRow"));
    const int pad = Scale::wi(20);
    // Both order kinds carry an order as JSON in their content and get the tall card with number
    // and amount; other types go on to the single line below.
    if (type == QLatin1String("orderEvent") || type == QLatin1String("subOrderEvent")) {
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(pad, pad, pad, pad);
        col->setSpacing(Scale::wi(10));
        auto* top = new QHBoxLayout();
        auto* icon = new QLabel(card);
        icon->setPixmap(Utils::cashFontIcon(kOrderGlyph, theme.primary, Scale::w(28)));
        top->addWidget(icon);
        top->addWidget(text(timeOf(r), card, 24, theme.text, 600));
        top->addStretch(1);
        top->addWidget(text(id, card, 22, theme.grey600));
        col->addLayout(top);
        auto* rule = new QWidget(card);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
        col->addWidget(rule);
        // Stays at its defaults when the content is missing, is not a JSON object or does not fit
        // an order. The row still appears with its time and id, so a damaged record remains
        // visible in the queue.
        OrderEntity order;
        if (auto j = readJson(r.content.value_or(QString())); j && j->is_object()) {
            try {
                order = OrderEntity::fromJson(*j);
            } catch (const std::exception&) {
                // shown with what could be read: nothing
            }
        }
        // The sign used when there is no main controller to give the configured currency.
        QString currency = QStringLiteral("￥");
        if (auto* main = MainController::find())
            currency = main->cashConfig.currency;
        col->addWidget(text(QStringLiteral("订单号:") + order.orderNo, card, 24, theme.text));
        col->addWidget(text(QStringLiteral("订单金额:") + currency + Utils::formatMoneyBySystem(order.amount), card, 24, theme.text));
        return card;
    }
    auto* row = new QHBoxLayout(card);
    // No margin at the left, top and bottom, so the orange stamp fills the card's left end.
    row->setContentsMargins(0, 0, pad, 0);
    row->setSpacing(pad);
    auto* stamp = new Card(QColor(0xFFFF9800));
    auto* stampRow = new QHBoxLayout(stamp);
    stampRow->setContentsMargins(pad, Scale::wi(14), pad, Scale::wi(14));
    auto* icon = new QLabel(stamp);
    icon->setPixmap(Utils::cashFontIcon(kRecordGlyph, Qt::white, Scale::w(26)));
    stampRow->addWidget(icon);
    stampRow->addWidget(text(timeOf(r), stamp, 22, Qt::white, 600));
    row->addWidget(stamp);
    // The device pages publish their records as "device", the kind stored as "deviceEvent".
    const QString kind = type == QLatin1String("device") ? enumName(SyncDataType::device) : type;
    // A kind without a description is shown as "Error" instead of being left out.
    const QString label = Utils::getEnumDesc<SyncDataType>(kind).value_or(QStringLiteral("Error"));
    row->addWidget(text(label, card, 24, theme.text, 600));
    row->addStretch(1);
    row->addWidget(text(id, card, 22, theme.grey600));
    return card;
}

// Makes no query itself: the list has no rows until refresh() runs.
AwaitSyncDataDialog::AwaitSyncDataDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(900), Scale::h(820), -1, QColor(0xFFF2F2F2), this);
    outer->addWidget(box);
    m_header = new DialogHeaderBar(QString(), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(m_header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(m_header);
    m_list = new RefreshListView(new DataNull(QStringLiteral("没有待同步数据")), box);
    m_list->setContentsMargins(Scale::wi(20), Scale::wi(20), Scale::wi(20), Scale::wi(20));
    box->body()->addWidget(m_list, 1);

    // The signal handlers and the coroutines they start check a guarded pointer, because a load
    // can still be waiting when the dialog is closed and deleted.
    QPointer<AwaitSyncDataDialog> self(this);
    connect(m_list, &RefreshListView::refreshRequested, this, [self] {
        if (self)
            spawn(self->refresh(), "sync list refresh");
    });
    connect(m_list, &RefreshListView::loadMoreRequested, this, [self] {
        if (self)
            spawn(self->loadMore(), "sync list page");
    });
    // Without a sync engine there is nothing to listen to, and the title stays at 0.
    if (auto* sync = SyncEngineLink::to())
        sync->remainingCount().listen(this, [this] { showCount(); });
    // The header was made with an empty title, so the first one is set here.
    showCount();
}

void AwaitSyncDataDialog::showCount()
{
    auto* sync = SyncEngineLink::to();
    const int n = sync ? sync->remainingCount().get() : 0;
    m_header->setTitle(QStringLiteral("待同步数据列表-%1条").arg(n));
}

QString AwaitSyncDataDialog::titleText() const { return m_header->title(); }

// Starts over from page 1 and, when the rows are there, replaces the old ones, which stay in the
// list during the query.
QCoro::Task<void> AwaitSyncDataDialog::refresh()
{
    QPointer<AwaitSyncDataDialog> self(this);
    m_page = 1;
    m_list->setNoMore(false);
    m_list->beginRefresh();
    // Lives in the coroutine's frame and so lasts through the wait for its query.
    SyncDataSqlService sql;
    auto fetch = sql.getList(1);
    const std::vector<SyncDataInfoEntity> rows = co_await std::move(fetch);
    // The dialog may have been deleted during the wait; no member may be touched before this test.
    if (!self)
        co_return;
    std::vector<QWidget*> widgets;
    for (const auto& r : rows)
        widgets.push_back(rowFor(r));
    m_list->setRows(widgets);
    // Only an empty first page ends the list here. After a short one, say 5 rows, the next
    // loadMore() asks for page 2, finds nothing and ends it.
    if (rows.empty())
        m_list->setNoMore(true);
    m_page = 2;
    m_list->endRefresh();
    // Ends the load-more state too, not just the refresh.
    m_list->endLoading();
}

// Needs m_page to be the next page not yet shown, which refresh() sets to 2 after its own rows.
QCoro::Task<void> AwaitSyncDataDialog::loadMore()
{
    QPointer<AwaitSyncDataDialog> self(this);
    SyncDataSqlService sql;
    auto fetch = sql.getList(m_page);
    const std::vector<SyncDataInfoEntity> rows = co_await std::move(fetch);
    if (!self)
        co_return;
    // Stands before the test for rows, so that the loading state also ends when the page is empty.
    m_list->endLoading();
    if (rows.empty()) {
        m_list->setNoMore(true);
        co_return;
    }
    std::vector<QWidget*> widgets;
    for (const auto& r : rows)
        widgets.push_back(rowFor(r));
    m_list->appendRows(widgets);
    // A page of 20 may have another behind it, one of 7 is the last. This holds only while
    // pageSize equals the number of rows getList() gives for a full page. If the queue ends on a
    // full page, the next call gets no rows and ends the list above.
    m_list->setNoMore(int(rows.size()) < pageSize);
    // Counted up only after rows were added; an empty page leaves the number, so a later call asks
    // for the same page again.
    ++m_page;
}

void awaitSyncDataDialog(QWidget* context)
{
    spawn(DialogHost::showRefreshed<AwaitSyncDataDialog>(context, new AwaitSyncDataDialog()), "sync list");
}
