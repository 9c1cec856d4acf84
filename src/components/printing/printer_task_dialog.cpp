/*
 * Shows the print log as a paged, filtered list with a picture of the chosen task beside it, and
 * sends a chosen task to the printer again. The list signals, the filters and
 * PrinterService::taskChanged start coroutines that read a page from the database and pass it to
 * showRows(), which keeps m_rows and the row widgets in step. A tap runs select(), which renders
 * the picture for showPreview(). Each coroutine holds a QPointer to the dialog and looks at it
 * after its wait, because the dialog may be gone by then. m_page holds the next page to load.
 */
#include "components/printing/printer_task_dialog.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/refresh_list_view.h"
#include "service/printer/print_context_source.h"
#include "service/printer/print_document.h"
#include "service/printer/printer_preview_utils.h"
#include "service/printer/printer_service.h"
#include "sql/service/printer_task_record_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Design widths shared by the heading and the rows, which keeps them aligned. The fixed ones add
// up to 1060, and the list side has 1760 - 48 - 20 - 400 = 1292, so about 232 remain for the third
// column, less the row margins and spacing.
constexpr int kColumns[] = {140, 300, -1, 200, 220, 200}; // -1: the rest

QLabel* cell(const QString& text, QWidget* parent, int width, const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
             double size = 22)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::w(size)));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    l->setAlignment(align);
    // A width of zero or less, such as the -1 of the open column, leaves the layout to decide.
    if (width > 0)
        l->setFixedWidth(Scale::wi(width));
    return l;
}

// One task in the list; a tap selects it.
class TaskRow : public QWidget {
public:
    TaskRow(std::function<void()> onTap, bool selected) : m_onTap(std::move(onTap)), m_selected(selected) {}
    void setSelected(bool s)
    {
        m_selected = s;
        update();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->pos()))
            m_onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor tint = MyThemeData::lightThemeData().primary;
        tint.setAlphaF(0.2);
        p.fillRect(rect(), m_selected ? tint : QColor(Qt::white));
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xFFEEEEEE));
    }

private:
    std::function<void()> m_onTap;
    bool m_selected;
};

QPushButton* greyButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(Scale::wi(56));
    b->setFont(MyThemeData::font(Scale::w(22)));
    return b;
}
} // namespace

// The comparison is exact and case-sensitive. A task without a type is treated as an empty string
// and, like an unknown type, gives an empty text; a new kind of document needs its own branch here
// to be named in the list.
QString PrinterTaskDialog::kindText(const std::optional<QString>& type)
{
    const QString t = type.value_or(QString());
    if (t == QLatin1String("KitchenPrintEntity"))
        return QStringLiteral("厨打小票");
    if (t == QLatin1String("OrderEntity"))
        return QStringLiteral("订单小票");
    if (t == QLatin1String("MemberChargeRecordEntity"))
        return QStringLiteral("储值小票");
    if (t == QLatin1String("MemberCardVerifyRecordEntity"))
        return QStringLiteral("次卡小票");
    if (t == QLatin1String("HandoverWorkRecordEntity"))
        return QStringLiteral("交班小票");
    if (t == QLatin1String("DepositInfoEntity"))
        return QStringLiteral("核销小票");
    if (t == QLatin1String("GoodsSaleStatisticPrintEntity"))
        return QStringLiteral("统计小票");
    return QString();
}

QString PrinterTaskDialog::stateText(qint64 status)
{
    return status == 1 ? QStringLiteral("成功") : status == -1 ? QStringLiteral("失败") : QStringLiteral("等待");
}

PrinterTaskDialog::PrinterTaskDialog(QWidget* parent) : QWidget(parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // Tells the print service that the history is on screen; the destructor takes it back. With no
    // service running the dialog can still be built and list tasks.
    if (auto* printer = PrinterService::to())
        printer->taskDialogOpen = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Wide enough for the fixed columns with room left for "打印内容".
    auto* box = new DialogBox(Scale::w(1760), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("打印任务记录"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QHBoxLayout();
    content->setContentsMargins(Scale::wi(24), Scale::wi(16), Scale::wi(24), Scale::wi(16));
    content->setSpacing(Scale::wi(20));
    auto* left = new QVBoxLayout();
    left->setSpacing(Scale::wi(12));
    auto* filters = new QHBoxLayout();
    filters->setSpacing(Scale::wi(12));
    const std::pair<const char*, int> kFilters[] = {{"全部状态", allStates}, {"等待打印", 0}, {"打印成功", 1}, {"打印失败", -1}};
    for (const auto& [text, value] : kFilters) {
        auto* b = greyButton(QString::fromUtf8(text), box);
        // The value is built into the object name, for instance "filter-2" for all states, and
        // filterButton() and paintFilters() recognise a button by that name alone.
        b->setObjectName(QStringLiteral("filter%1").arg(value));
        b->setFixedWidth(Scale::wi(160));
        connect(b, &QPushButton::clicked, this, [this, value = value] { setFilter(value); });
        filters->addWidget(b);
        m_filters.push_back(b);
    }
    filters->addStretch(1);
    left->addLayout(filters);

    auto* heading = new QWidget(box);
    auto* hr = new QHBoxLayout(heading);
    hr->setContentsMargins(Scale::wi(10), 0, Scale::wi(10), 0);
    const char* titles[] = {"序号", "打印机", "打印内容", "操作人", "添加时间", "打印状态"};
    for (int i = 0; i < 6; ++i) {
        const Qt::Alignment a = i == 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        hr->addWidget(cell(QString::fromUtf8(titles[i]), heading, kColumns[i], theme.grey600, a), kColumns[i] < 0 ? 1 : 0);
    }
    heading->setFixedHeight(Scale::wi(50));
    heading->setStyleSheet(QStringLiteral("background: #F5F5F5;"));
    left->addWidget(heading);
    m_list = new RefreshListView(new DataNull(QStringLiteral("没有历史打印任务")), box);
    left->addWidget(m_list, 1);
    content->addLayout(left, 1);

    m_previewStack = new QStackedWidget(box);
    m_previewStack->setFixedWidth(Scale::wi(400));
    // The order of the addWidget calls fixes the page numbers showPreview() uses: 0 nothing to
    // show, 1 rendering, 2 the picture.
    m_previewStack->addWidget(new DataNull(std::nullopt, Scale::w(260)));
    auto* busy = cell(QStringLiteral("正在生成预览..."), m_previewStack, -1, theme.grey600, Qt::AlignCenter);
    m_previewStack->addWidget(busy);
    auto* scroll = new QScrollArea(m_previewStack);
    scroll->setObjectName(QStringLiteral("previewScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewLabel = new QLabel(scroll);
    m_previewLabel->setObjectName(QStringLiteral("preview"));
    m_previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(m_previewLabel);
    scroll->setWidgetResizable(true);
    m_previewStack->addWidget(scroll);
    m_previewStack->setStyleSheet(QStringLiteral("QStackedWidget { background: #F5F5F5; }"));
    content->addWidget(m_previewStack);
    box->body()->addLayout(content, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), Scale::wi(20));
    bottom->addStretch(1);
    m_reprint = primaryButton(QStringLiteral("补打"), QStringLiteral("reprint"), 64, 24, box, true);
    m_reprint->setFixedWidth(Scale::wi(200));
    m_reprint->setEnabled(false);
    m_reprint->setStyleSheet(m_reprint->styleSheet() + QStringLiteral(" QPushButton:disabled { background: #BDBDBD; color: white; }"));
    connect(m_reprint, &QPushButton::clicked, this, [this] { reprint(); });
    bottom->addWidget(m_reprint);
    box->body()->addLayout(bottom);

    QPointer<PrinterTaskDialog> self(this);
    connect(m_list, &RefreshListView::refreshRequested, this, [self] {
        if (self)
            spawn(self->refresh(), "print history refresh");
    });
    connect(m_list, &RefreshListView::loadMoreRequested, this, [self] {
        if (self)
            spawn(self->loadMore(), "print history page");
    });
    paintFilters();
    // A job that finishes while the history is open shows at once (its task is on the first page).
    if (auto* printer = PrinterService::to())
        connect(printer, &PrinterService::taskChanged, this, [this](const QString& id) {
            // Only a task on the first page is looked for, and only while no further page is
            // loaded: m_page is 2 after the first load and 3 after one more. A refresh at that
            // point would throw away the later pages.
            const bool shown = std::any_of(m_rows.begin(), m_rows.begin() + std::min<qsizetype>(m_rows.size(), PrinterTaskRecordSqlService::kPageSize),
                                           [&](const PrinterTaskRecordEntity& r) { return r.id == id; });
            if (shown && m_page <= 2)
                spawn(refresh(), "print history refresh");
        });
}

PrinterTaskDialog::~PrinterTaskDialog()
{
    if (auto* printer = PrinterService::to())
        printer->taskDialogOpen = false;
}

QPushButton* PrinterTaskDialog::filterButton(int status) const
{
    for (auto* b : m_filters)
        if (b->objectName() == QStringLiteral("filter%1").arg(status))
            return b;
    return nullptr;
}

void PrinterTaskDialog::paintFilters()
{
    const QString primary = MyThemeData::lightThemeData().primary.name();
    for (auto* b : m_filters) {
        const bool on = b->objectName() == QStringLiteral("filter%1").arg(m_filter);
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(primary).arg(Scale::wi(6))
                            : QStringLiteral("QPushButton { background: #EEEEEE; color: #666666; border: none; border-radius: %1px; }").arg(Scale::wi(6)));
    }
}

void PrinterTaskDialog::setFilter(int status)
{
    m_filter = status;
    paintFilters();
    spawn(refresh(), "print history filter");
}

QWidget* PrinterTaskDialog::rowFor(const PrinterTaskRecordEntity& r, int index)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    const bool selected = m_selected && m_selected->id == r.id;
    QPointer<PrinterTaskDialog> self(this);
    // The tap handler keeps its own copy of the record, because a refresh clears m_rows and a
    // reference into it would dangle.
    auto* row = new TaskRow([self, r] {
        if (self)
            spawn(self->select(r), "print preview");
    }, selected);
    row->setObjectName(QStringLiteral("task_") + r.id.value_or(QString()));
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(Scale::wi(10), Scale::wi(10), Scale::wi(10), Scale::wi(10));
    rows->setSpacing(Scale::wi(4));
    auto* line = new QHBoxLayout();
    const QColor state = r.status == -1 ? QColor(0xFFE53935) : theme.grey600;
    const QString when = QDateTime::fromMSecsSinceEpoch(r.createdAt.value_or(0)).toString(QStringLiteral("MM-dd HH:mm"));
    line->addWidget(cell(QString::number(index + 1), row, kColumns[0], theme.text));
    line->addWidget(cell(r.printerName.value_or(QString()), row, kColumns[1], theme.text));
    line->addWidget(cell(kindText(r.type), row, kColumns[2], theme.text), 1);
    line->addWidget(cell(r.operator_.value_or(QString()), row, kColumns[3], theme.text));
    line->addWidget(cell(when, row, kColumns[4], theme.text));
    auto* s = cell(stateText(r.status), row, kColumns[5], state, Qt::AlignRight | Qt::AlignVCenter);
    s->setObjectName(QStringLiteral("state"));
    line->addWidget(s);
    rows->addLayout(line);
    // A failed task says under it which printers failed and why.
    if (r.status == -1) {
        QStringList why;
        // Outcomes that did not fail are skipped. Two failures, the second without a message, read
        // like "A：超时；B：未打印"; with no failed outcome the reason line is left out.
        for (const auto& o : PrinterService::outcomesOf(r))
            if (o.status == -1)
                why << o.name + QStringLiteral("：") + (o.message.isEmpty() ? QStringLiteral("未打印") : o.message);
        if (!why.isEmpty()) {
            auto* reason = cell(why.join(QStringLiteral("；")), row, -1, state, Qt::AlignRight | Qt::AlignVCenter, 20);
            reason->setObjectName(QStringLiteral("reason"));
            reason->setWordWrap(true);
            rows->addWidget(reason);
        }
    }
    return row;
}

// Row i of the list and m_rows[i] must stand for the same task, as select() matches them by
// position. Replacing also checks the selection; appending leaves it alone, since the rows already
// shown remain.
void PrinterTaskDialog::showRows(bool append, const std::vector<PrinterTaskRecordEntity>& rows)
{
    // A refresh that no longer lists the chosen task (another filter, a shorter list) lets go
    // of it: no preview of a task not shown, and nothing for "补打" to print.
    if (!append && m_selected &&
        std::none_of(rows.begin(), rows.end(), [&](const PrinterTaskRecordEntity& r) { return r.id == m_selected->id; })) {
        // Without a selection, a select() still waiting for its context gives up when it resumes,
        // so it can't bring the old picture back.
        m_selected.reset();
        m_preview = QImage();
        m_previewBusy = false;
        m_reprint->setEnabled(false);
        showPreview();
    }
    if (!append)
        m_rows.clear();
    std::vector<QWidget*> widgets;
    for (const auto& r : rows) {
        // The size is read before the push, so numbering runs on across pages: with 20 rows held,
        // the first appended one gets index 20 and is shown as 21.
        widgets.push_back(rowFor(r, int(m_rows.size())));
        m_rows.push_back(r);
    }
    if (append)
        m_list->appendRows(widgets);
    else
        m_list->setRows(widgets);
}

QCoro::Task<void> PrinterTaskDialog::refresh()
{
    QPointer<PrinterTaskDialog> self(this);
    // Starts over from page 1; the increment after the wait makes m_page point at the page
    // loadMore() is to fetch.
    m_page = 1;
    m_list->beginRefresh();
    PrinterTaskRecordSqlService sql;
    auto fetch = sql.getList(1, m_filter == allStates ? std::nullopt : std::optional<qint64>(m_filter));
    const auto rows = co_await std::move(fetch);
    // The dialog can be closed during the query, so after the wait members may be touched only
    // below this check.
    if (!self)
        co_return;
    ++m_page;
    showRows(false, rows);
    m_list->endRefresh();
    m_list->endLoading();
}

// Fetches the page m_page names and adds it below the present rows. An empty page adds nothing,
// but the list still has to be told that loading ended.
QCoro::Task<void> PrinterTaskDialog::loadMore()
{
    QPointer<PrinterTaskDialog> self(this);
    PrinterTaskRecordSqlService sql;
    auto fetch = sql.getList(m_page, m_filter == allStates ? std::nullopt : std::optional<qint64>(m_filter));
    const auto rows = co_await std::move(fetch);
    if (!self)
        co_return;
    ++m_page;
    showRows(true, rows);
    m_list->endLoading();
}

// Takes the record by value so that it lives in the coroutine and outlasts a list rebuilt during
// the wait. Highlight, button and busy page change before the wait, so the tap is answered at
// once; the picture follows.
QCoro::Task<void> PrinterTaskDialog::select(PrinterTaskRecordEntity row)
{
    QPointer<PrinterTaskDialog> self(this);
    m_selected = row;
    // The cast holds because the rows given to m_list come from rowFor(), which makes TaskRow
    // objects.
    for (int i = 0; i < m_list->rowCount(); ++i)
        static_cast<TaskRow*>(m_list->row(i))->setSelected(i < int(m_rows.size()) && m_rows[size_t(i)].id == row.id);
    m_reprint->setEnabled(true);
    m_previewBusy = true;
    showPreview();
    auto ctxTask = PrintContextSource::current();
    PrintContext ctx = co_await std::move(ctxTask);
    // Another tap may have come during the wait. If A was tapped and then B, A's call finds B
    // selected and stops here, leaving the picture and the busy state to B's call.
    if (!self || !m_selected || m_selected->id != row.id)
        co_return;
    std::vector<DeviceInfoEntity> printers;
    if (auto* printer = PrinterService::to()) {
        // Read after the wait, so the preview follows the settings in force now. Without the
        // service ctx keeps its own receipt settings and the printer list is empty.
        ctx.receipt = printer->cashPrinterConfig();
        printers = printer->deviceList();
    }
    m_preview = PrinterPreviewUtils::createImagePreview(ctx, printers, row);
    m_previewBusy = false;
    showPreview();
}

void PrinterTaskDialog::showPreview()
{
    // Busy comes first because m_preview may still hold the former task's picture while the new
    // one is being made.
    if (m_previewBusy) {
        m_previewStack->setCurrentIndex(1);
        return;
    }
    if (!m_selected || m_preview.isNull()) {
        m_previewStack->setCurrentIndex(0);
        return;
    }
    const int w = Scale::wi(380);
    // Scales a copy, the height following the width: at a scale of 1 a 760x1200 image becomes
    // 380x600. m_preview itself stays unscaled for previewImage().
    m_previewLabel->setPixmap(QPixmap::fromImage(m_preview.scaledToWidth(w, Qt::SmoothTransformation)));
    m_previewStack->setCurrentIndex(2);
}

void PrinterTaskDialog::reprint()
{
    if (!m_selected)
        return;
    const auto& r = *m_selected;
    const auto doc = PrintDocument::fromTask(r.type.value_or(QString()), r.content.value_or(QString()), r.printType);
    auto* printer = PrinterService::to();
    // The stored content may not turn back into a document, or the service may not be running;
    // either way the cashier gets a message and nothing is sent to print.
    if (!doc || !printer) {
        ToastUtils::toastError(QStringLiteral("该任务无法补打"));
        return;
    }
    printer->addCashPrintTask(*doc, r.id);
    ToastUtils::toastInfo(QStringLiteral("指令已发出"));
    QPointer<PrinterTaskDialog> self(this);
    // The list is read again after a second, to give the job time to change the task's state.
    Clock::current().singleShot(1000, this, [self] {
        if (self)
            spawn(self->refresh(), "print history refresh");
    });
}

void printerTaskDialog(QWidget* context)
{
    // The constructor starts no query, so the first page has to come from a refresh() once the
    // dialog is open.
    spawn(DialogHost::showRefreshed<PrinterTaskDialog>(context, new PrinterTaskDialog()), "print history");
}
