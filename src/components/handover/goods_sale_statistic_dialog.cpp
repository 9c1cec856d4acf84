/*
 * Shows the goods lines of a hand-over record as a table with their total and can send the same
 * report to the printer. The constructor adds up the total first, then builds the column heads,
 * the scrolling rows and the footer from its own copy of the record. printDocument() takes its
 * lines and total from that same copy, so paper and screen rest on the same figures. print()
 * queues the document and ends the dialog, and the coroutine passes the dialog's result on to the
 * caller.
 */
#include "components/handover/goods_sale_statistic_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/handover/handover_texts.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "service/printer/printer_service.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Column widths and the gaps after the first two, in design units.
constexpr int kName = 400, kNumber = 300, kSpec = 300, kPrice = 200, kGap = 20;

// Width and font have to be set before the text is shortened, since elidedText() measures with
// this font against this width. The tooltip keeps the whole text for names that end in an
// ellipsis.
QLabel* cell(const QString& text, int width, const QString& name, QWidget* parent, const QString& color = QStringLiteral("#333333"))
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedWidth(Scale::wi(width));
    l->setFont(MyThemeData::font(Scale::sp(24)));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, l->width()));
    l->setToolTip(text);
    return l;
}

// The heads and the goods rows both use this layout, which keeps their columns in line. In design
// units the row is 30 + 400 + 20 + 300 + 20 + 300 + 200 + 30 = 1300, the full width of the dialog,
// so a wider column has to take its room from another or from a wider dialog.
QHBoxLayout* columns(QWidget* row, const std::vector<QLabel*>& cells)
{
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(Scale::wi(30), 0, Scale::wi(30), 0);
    lay->setSpacing(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        lay->addWidget(cells[i]);
        // Only the first two columns have a gap after them; spec and price stand directly side by
        // side.
        if (i < 2)
            lay->addSpacing(Scale::wi(kGap));
    }
    lay->addStretch(1);
    return lay;
}
} // namespace

// A missing name counts as empty text, so a gift without a name still shows its mark. The flag is
// a number, and only exactly 1 means a gift.
QString GoodsSaleStatisticDialog::nameText(const SaleStatisticInfoEntity& line)
{
    return line.name.value_or(QString()) + (line.isGive == 1.0 ? QStringLiteral("【赠送】") : QString());
}

GoodsSaleStatisticDialog::GoodsSaleStatisticDialog(HandoverWorkRecordEntity record, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    // Summed as Decimal and turned into a double once at the end, because adding doubles drifts:
    // 0.1 + 0.2 gives 0.30000000000000004. Gift lines are added like the others, at the price they
    // carry.
    Decimal total;
    for (const SaleStatisticInfoEntity& line : m_record.productList)
        total += Decimal::fromDouble(line.price);
    m_total = total.toDouble();

    const ThemeData theme = MyThemeData::lightThemeData();
    setFixedSize(Scale::wi(1300), Scale::hi(900));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Qt::white, -1, this);
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new DialogHeaderBar(QStringLiteral("商品销售报表"), Scale::sp(28), Scale::w(32), Scale::h(80), panel);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    col->addWidget(header);

    // The heads sit in the panel and not in the scroll area, so they stay in view while the rows
    // move.
    auto* heads = new QWidget(panel);
    heads->setObjectName(QStringLiteral("columnHeads"));
    heads->setFixedHeight(Scale::hi(64));
    heads->setStyleSheet(QStringLiteral("#columnHeads { background: #F2F2F2; }"));
    columns(heads, {cell(QStringLiteral("名称"), kName, QStringLiteral("head"), heads), cell(QStringLiteral("数量"), kNumber, QStringLiteral("head"), heads),
                    cell(QStringLiteral("规格"), kSpec, QStringLiteral("head"), heads), cell(QStringLiteral("小计"), kPrice, QStringLiteral("head"), heads)});
    col->addWidget(heads);

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("goodsRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("goodsBody"));
    body->setStyleSheet(QStringLiteral("#goodsBody { background: white; }"));
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const QString currency = CashConfigHolder::current().currency;
    for (const SaleStatisticInfoEntity& line : m_record.productList) {
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("goodsRow"));
        row->setFixedHeight(Scale::hi(72));
        row->setAttribute(Qt::WA_StyledBackground);
        // The id selector keeps the border on the row itself; a bare rule would pass it on to the
        // labels inside.
        row->setStyleSheet(QStringLiteral("#goodsRow { border-bottom: 1px solid #E0E0E0; }"));
        // The same test as in nameText(), so the orange colour and the gift mark go together.
        const bool gift = line.isGive == 1.0;
        columns(row, {cell(nameText(line), kName, QStringLiteral("name"), row, gift ? QStringLiteral("#FF9800") : QStringLiteral("#333333")),
                      cell(HandoverTexts::quantity(line.number), kNumber, QStringLiteral("number"), row),
                      cell(line.spec.value_or(QString()), kSpec, QStringLiteral("spec"), row),
                      cell(currency + Utils::formatMoneyBySystem(line.price), kPrice, QStringLiteral("price"), row)});
        list->addWidget(row);
        // One entry per goods line, in the order of productList.
        m_rows << row;
    }
    list->addStretch(1);
    // The body has its layout by now; QScrollArea needs it in place before setWidget(), or the
    // body would not show.
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(Scale::wi(30), Scale::hi(20), Scale::wi(30), Scale::hi(24));
    footer->setSpacing(Scale::wi(20));
    // The total carries no currency sign in front, unlike the prices in the rows. "元" follows it
    // when the shop's currency is "￥"; with another currency the bare figure stands.
    m_totalLabel = new QLabel(QStringLiteral("总计:") + Utils::formatMoneyBySystem(m_total) +
                                  (currency == QStringLiteral("￥") ? QStringLiteral("元") : QString()),
                              panel);
    m_totalLabel->setObjectName(QStringLiteral("total"));
    m_totalLabel->setFont(MyThemeData::font(Scale::sp(30), 700));
    footer->addWidget(m_totalLabel);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFixedSize(Scale::wi(200), Scale::hi(70));
    cancel->setFont(MyThemeData::font(Scale::sp(26)));
    // The first arg() fills both places of %1, text and border colour; the second writes the
    // radius with one decimal, so 8 becomes "8.0px".
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }")
                              .arg(cssColor(theme.primary))
                              .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    connect(cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    footer->addWidget(cancel);
    m_print = primaryButton(QStringLiteral("打印小票"), QStringLiteral("print"), 70, 26, panel);
    m_print->setFixedWidth(Scale::wi(200));
    connect(m_print, &QPushButton::clicked, this, &GoodsSaleStatisticDialog::print);
    footer->addWidget(m_print);
    col->addLayout(footer);
}

// Reuses the total from the constructor instead of adding the lines again. The span and the
// cashier are handed on just as the record has them.
GoodsSaleStatisticPrintEntity GoodsSaleStatisticDialog::printDocument() const
{
    GoodsSaleStatisticPrintEntity doc;
    doc.list = m_record.productList;
    doc.totalPrice = m_total;
    doc.startTime = m_record.startTime;
    doc.endTime = m_record.endTime;
    doc.cashierSnap = m_record.cashierSnap;
    return doc;
}

void GoodsSaleStatisticDialog::print()
{
    // Nothing sold, nothing to print: the report stays open.
    if (m_record.productList.empty())
        return;
    // The task is only queued here and nothing waits for the printer. The true given to finish()
    // therefore tells that the button was pressed with goods on the list, not that a receipt came
    // out.
    if (PrinterService* printing = PrinterService::to())
        printing->addCashPrintTask(printDocument());
    DialogHost::finish(this, true);
}

// The record is taken by value and moved into the dialog, which needs it again when printing, long
// after the rows were built.
QCoro::Task<std::optional<bool>> goodsSaleStatisticDialog(QWidget* context, HandoverWorkRecordEntity record)
{
    auto shown = DialogHost::show<bool>(context, new GoodsSaleStatisticDialog(std::move(record)));
    co_return co_await std::move(shown);
}
