/*
 * Lists the stock batches of one SKU page by page and, when selectable, lets the user pick one.
 * load() fetches a page in a spawned coroutine, stores it in m_batches and calls redrawRows(),
 * which makes the row widgets anew; a tap on a row changes m_selectedId and redraws too.
 * Confirming copies the chosen batch into the shared slot m_out before the dialog finishes, and
 * goodsStockDistributionDialog() reads that slot afterwards.
 */
#include "components/stock/goods_stock_distribution_dialog.h"
#include "api/goods_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/dialog_action_row.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/layout_clear.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "components/shared/tap_row.h"
#include "model/base/json_read_error.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Same order and number as the strings from cellsOf(): a column added or moved in one has to
// follow in the other.
const char* kHeads[] = {"批次号", "入库数量", "当前剩余库存", "生产日期", "过期时间", "剩余保质期"};
constexpr int kRowHeight = 56;

QLabel* cell(const QString& text, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(22), bold ? 700 : 400));
    l->setAlignment(Qt::AlignCenter);
    // Lets the tint of a chosen row show through its cells.
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}
} // namespace

// out must point to a slot when selectable is true, since the confirm handler writes through it.
// Otherwise no buttons are made and the slot stays empty.
GoodsStockDistributionDialog::GoodsStockDistributionDialog(GoodsStockSkuInfoEntity sku, bool selectable, Slot out, QWidget* parent)
    : QWidget(parent), m_sku(std::move(sku)), m_selectable(selectable), m_out(std::move(out))
{
    setObjectName(QStringLiteral("goodsStockDistributionDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1400), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品库存分布"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* wrap = new QVBoxLayout();
    const int pad = Scale::wi(30);
    wrap->setContentsMargins(pad, Scale::hi(20), pad, Scale::hi(10));
    wrap->setSpacing(Scale::hi(12));
    auto* info = new QHBoxLayout();
    info->setSpacing(Scale::wi(40));
    const std::pair<const char*, QString> facts[] = {{"名称 : ", m_sku.name.value_or(QString())},
                                                     {"规格 : ", m_sku.specSnap.value_or(QString())},
                                                     {"条码 : ", m_sku.barCode.value_or(QString())},
                                                     {"货号 : ", m_sku.spuCode.value_or(QString())},
                                                     {"单位 : ", m_sku.unitName.value_or(QString())}};
    for (const auto& [label, value] : facts) {
        auto* l = new QLabel(QString::fromUtf8(label) + value, box);
        l->setObjectName(QStringLiteral("fact"));
        l->setFont(MyThemeData::font(Scale::sp(22)));
        info->addWidget(l);
    }
    info->addStretch(1);
    wrap->addLayout(info);

    auto* head = new QWidget(box);
    head->setObjectName(QStringLiteral("tableHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#tableHead { background: #F2F4F7; }"));
    head->setFixedHeight(Scale::hi(kRowHeight));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(0);
    for (const char* h : kHeads)
        headRow->addWidget(cell(QString::fromUtf8(h), head, true), 1);
    auto* table = new QVBoxLayout();
    table->setSpacing(0);
    table->addWidget(head);
    m_rowsWidget = new QWidget(box);
    // Room for ten rows of 56, so 560 before scaling. The height is fixed, so a page with fewer
    // rows does not make the dialog shrink.
    m_rowsWidget->setFixedHeight(Scale::hi(kRowHeight * 10));
    m_rowCol = new QVBoxLayout(m_rowsWidget);
    m_rowCol->setContentsMargins(0, 0, 0, 0);
    m_rowCol->setSpacing(0);
    table->addWidget(m_rowsWidget);
    wrap->addLayout(table);
    m_pager = new NumberPagination([this](int page) { load(page); }, 1, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22), box);
    m_pager->setObjectName(QStringLiteral("pager"));
    auto* pagerRow = new QHBoxLayout();
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_pager);
    wrap->addLayout(pagerRow);
    box->body()->addLayout(wrap);

    if (m_selectable) {
        auto* rule = new QFrame(box);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
        box->body()->addWidget(rule);
        auto* footer = new QHBoxLayout();
        footer->addStretch(1);
        auto actions = dialogActionRow(box);
        m_cancel = actions.cancel;
        m_confirm = actions.confirm;
        footer->addLayout(actions.row, 1);
        box->body()->addLayout(footer);
        connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
        connect(m_confirm, &QPushButton::clicked, this, [this] {
            // Searches the batches of the page on show. With nothing chosen, or a choice made on
            // another page, no batch matches and the dialog stays open.
            for (const GoodsStockBatchNumberEntity& b : m_batches)
                if (m_selectedId && b.id == m_selectedId) {
                    *m_out = b;
                    // The slot is filled before this call, because finishing lets the waiting
                    // caller go on to read it. The return then leaves the loop without touching
                    // m_batches again.
                    DialogHost::finish(this, true);
                    return;
                }
        });
    } else {
        box->body()->addSpacing(Scale::hi(30));
    }
    // Draws the empty table at once; the rows follow when the first page arrives.
    redrawRows();
    load(1);
}

QString GoodsStockDistributionDialog::dateText(const std::optional<qint64>& ms)
{
    // A batch the backend has no date for shows none rather than the first day of 1970.
    if (!ms || *ms <= 0)
        return QString();
    return QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("yyyy-MM-dd"));
}

// A missing quantity or number of days is shown as 0, while a missing date leaves its cell blank.
QStringList GoodsStockDistributionDialog::cellsOf(const GoodsStockBatchNumberEntity& b)
{
    return {b.thisBatch.value_or(QString()),
            Utils::endInteger(b.actualNumber.value_or(0.0)),
            Utils::endInteger(b.stockNumber.value_or(0.0)),
            dateText(b.manufactureDate),
            dateText(b.expireDate),
            QString::number(b.remainDays.value_or(0))};
}

// Finds the rows by the object name that redrawRows() gives them, which its style sheet uses as a
// selector as well.
QList<TapRow*> GoodsStockDistributionDialog::rows() const { return m_rowsWidget->findChildren<TapRow*>(QStringLiteral("batchRow")); }

// Each call takes a new generation number, and a reply is used only if its number is still the
// latest. If page 2 is asked for as 5 and page 3 as 6, a late reply for page 2 finds 6 in
// m_generation and is dropped, so it cannot overwrite page 3.
void GoodsStockDistributionDialog::load(int page)
{
    auto run = [](QPointer<GoodsStockDistributionDialog> self, QString skuId, int page, quint64 generation) -> QCoro::Task<void> {
        auto call = goods_api::getGoodsStockDistributionList(Json{{"skuId", skuId.toStdString()}}, page);
        const Json reply = co_await std::move(call);
        // self is tested first because the dialog may have closed during the request, and
        // m_generation is read through it.
        if (!self || generation != self->m_generation || !reply.is_object() || !reply.contains("list") || !reply["list"].is_array())
            co_return; // a later page was asked for, or nothing came (the call said why)
        std::vector<GoodsStockBatchNumberEntity> batches;
        for (const Json& e : reply["list"]) {
            // An entry that cannot be read is left out; the others on the page are still shown.
            try {
                batches.push_back(GoodsStockBatchNumberEntity::fromJson(e));
            } catch (const JsonReadError&) {
            }
        }
        // m_selectedId is not reset here, so a batch chosen earlier is marked again when its page
        // comes back.
        self->m_batches = std::move(batches);
        if (reply.contains("pages") && reply["pages"].is_number())
            self->m_pager->setTotalPages(int(reply["pages"].get<double>()));
        self->redrawRows();
    };
    spawn(run(QPointer<GoodsStockDistributionDialog>(this), m_sku.skuId.value_or(QString()), page, ++m_generation), "stock batches");
}

void GoodsStockDistributionDialog::redrawRows()
{
    // A tap handler calls this function while its own row is among those being replaced, so the
    // old rows must not be deleted on the spot.
    clearLayoutLater(m_rowCol);
    const QColor primary = MyThemeData::lightThemeData().primary;
    // An alpha of 51 out of 255 is 20 percent of the theme colour.
    const QString tint = QStringLiteral("rgba(%1, %2, %3, 51)").arg(primary.red()).arg(primary.green()).arg(primary.blue());
    for (const GoodsStockBatchNumberEntity& b : m_batches) {
        auto* row = new TapRow(m_rowsWidget);
        row->setObjectName(QStringLiteral("batchRow"));
        // A QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the tint and the border would be missing.
        row->setAttribute(Qt::WA_StyledBackground);
        // The first test matters for a batch without an id: two empty optionals compare equal, so
        // such a row would look chosen while nothing is selected.
        const bool chosen = m_selectedId && b.id == m_selectedId;
        row->setProperty("chosen", chosen);
        row->setStyleSheet(QStringLiteral("#batchRow { border-bottom: 1px solid #EEEEEE; background: %1; }").arg(chosen ? tint : QStringLiteral("white")));
        row->setFixedHeight(Scale::hi(kRowHeight));
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (const QString& c : cellsOf(b))
            lay->addWidget(cell(c, row), 1);
        if (m_selectable) {
            // Copied by value, because b refers to an element of m_batches, which load() replaces.
            const std::optional<qint64> id = b.id;
            row->setOnTap([this, id] {
                m_selectedId = id;
                redrawRows();
            });
        }
        m_rowCol->addWidget(row);
    }
    m_rowCol->addStretch(1);
}

// Gives the confirmed batch, or nullopt if the dialog was cancelled or was not selectable. The
// slot is shared with the dialog, so it can still be read here after the dialog is gone; the
// boolean from show() is not needed.
QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> goodsStockDistributionDialog(QWidget* context, GoodsStockSkuInfoEntity sku, bool selectable)
{
    auto out = std::make_shared<std::optional<GoodsStockBatchNumberEntity>>();
    auto shown = DialogHost::show<bool>(context, new GoodsStockDistributionDialog(std::move(sku), selectable, out));
    co_await std::move(shown);
    co_return *out;
}
