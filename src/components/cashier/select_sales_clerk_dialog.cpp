/*
 * Lets the user pick several clerks and an extra batch option, and returns them as one list. The
 * choice lives in m_chosen and m_batch; tiles, close marks, the clear button and the batch row
 * change these two and then call refresh, which redraws the tile states, the batch mark and the
 * panel of chosen clerks from them. Confirming passes on result(), closing or cancelling passes
 * nothing. The free function loads the clerks first and then shows the dialog.
 */
#include "components/cashier/select_sales_clerk_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/sales_clerk_tile.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/ratio_grid.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

SelectSalesClerkDialog::SelectSalesClerkDialog(std::vector<SalesClerkEntity> clerks, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1280), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("选择导购员"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    const int pad = int(PublicStyle::doubleSpacing());
    auto* panels = new QHBoxLayout();
    panels->setContentsMargins(pad, pad, pad, 0);
    panels->setSpacing(pad);

    auto* left = new QWidget(box);
    left->setFixedWidth(Scale::wi(780));
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    leftCol->setSpacing(int(PublicStyle::runSpacing()));
    // This call fills m_tiles, so the loop that connects the tiles has to come after it.
    leftCol->addWidget(SalesClerkTile::grid(clerks, m_tiles, left), 1);
    for (SalesClerkTile* tile : m_tiles)
        connect(tile, &SalesClerkTile::clicked, this, [this, tile] { toggle(tile->clerk()); });
    m_batchRow = new QWidget(left);
    m_batchRow->setObjectName(QStringLiteral("batchRow"));
    m_batchRow->setCursor(Qt::PointingHandCursor);
    // The row is a plain widget without a clicked signal, so its taps are picked up in
    // eventFilter. The labels inside do not use the mouse and let the release go up to the row.
    m_batchRow->installEventFilter(this);
    auto* batchLine = new QHBoxLayout(m_batchRow);
    batchLine->setContentsMargins(0, int(PublicStyle::runSpacing()), 0, int(PublicStyle::runSpacing()));
    batchLine->setSpacing(Scale::wi(12));
    m_batchMark = new QLabel(m_batchRow);
    m_batchMark->setFixedSize(Scale::wi(32), Scale::wi(32));
    m_batchMark->setAlignment(Qt::AlignCenter);
    batchLine->addWidget(m_batchMark);
    auto* batchText = new QLabel(QStringLiteral("批量设置导购"), m_batchRow);
    batchText->setFont(MyThemeData::font(Scale::sp(24)));
    batchLine->addWidget(batchText);
    batchLine->addStretch(1);
    leftCol->addWidget(m_batchRow);
    panels->addWidget(left);

    auto* right = new QWidget(box);
    right->setObjectName(QStringLiteral("chosenPanel"));
    right->setStyleSheet(QStringLiteral("QWidget#chosenPanel { background: #F5F5F5; border-radius: %1px; }").arg(PublicStyle::radius(), 0, 'f', 1));
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(pad / 2, pad / 2, pad / 2, pad / 2);
    rightCol->setSpacing(int(PublicStyle::runSpacing()));
    auto* heading = new QLabel(QStringLiteral("已选择"), right);
    heading->setFont(MyThemeData::font(Scale::sp(24), 700));
    rightCol->addWidget(heading);
    m_chosenHolder = new QVBoxLayout();
    rightCol->addLayout(m_chosenHolder);
    rightCol->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("清空已选"), right);
    m_clear->setObjectName(QStringLiteral("clearChosen"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(MyThemeData::font(Scale::sp(22)));
    m_clear->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }").arg(cssColor(MyThemeData::lightThemeData().primary)));
    // Clears the clerks and leaves the batch option as it is.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_chosen.clear();
        refresh();
    });
    rightCol->addWidget(m_clear, 0, Qt::AlignLeft);
    panels->addWidget(right, 1);
    box->body()->addLayout(panels, 1);

    box->body()->addWidget(SalesClerkTile::footer(m_cancel, m_confirm, box));
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    // The list is put together at the click, so it reflects the latest choice. Confirming with
    // nothing chosen passes an empty list to finish, which is not the same path as a cancel.
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, QVariant::fromValue(result())); });
    // Comes last because it uses the tiles, the batch mark and the holder made above. It also
    // draws the unticked batch mark for the first time.
    refresh();
}

// Clerks are matched by id, which keeps a clerk from being in the list twice. The order is that of
// choosing: with A, B, C chosen, toggling B leaves A, C, and toggling it again gives A, C, B.
void SelectSalesClerkDialog::toggle(const SalesClerkEntity& clerk)
{
    auto same = [&](const SalesClerkEntity& c) { return c.id == clerk.id; };
    auto it = std::find_if(m_chosen.begin(), m_chosen.end(), same);
    if (it != m_chosen.end())
        m_chosen.erase(it);
    else
        m_chosen.push_back(clerk);
    refresh();
}

void SelectSalesClerkDialog::setBatch(bool on)
{
    m_batch = on;
    refresh();
}

// The batch option travels as an extra entry with the id "batch" at the front, so two clerks with
// the option on give three entries. A caller has to take that entry out before treating the rest
// as clerks.
std::vector<SalesClerkEntity> SelectSalesClerkDialog::result() const
{
    std::vector<SalesClerkEntity> out;
    if (m_batch)
        out.push_back(SalesClerkEntity::fromJson(Json{{"id", "batch"}}));
    out.insert(out.end(), m_chosen.begin(), m_chosen.end());
    return out;
}

bool SelectSalesClerkDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_batchRow && e->type() == QEvent::MouseButtonRelease) {
        setBatch(!m_batch);
        // The release is used up here; other events, and those of other objects, go on to the base
        // class.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Brings the widgets in line with m_chosen and m_batch. Code that changes either of them must call
// this, as nothing else updates the view.
void SelectSalesClerkDialog::refresh()
{
    for (SalesClerkTile* tile : m_tiles)
        tile->setChosen(std::any_of(m_chosen.begin(), m_chosen.end(), [&](const SalesClerkEntity& c) { return c.id == tile->clerk().id; }));
    const QColor primary = MyThemeData::lightThemeData().primary;
    const int d = Scale::wi(32);
    if (m_batch) {
        m_batchMark->setPixmap(Utils::cashFontIcon(KvGlyph::check, Qt::white, Scale::w(22)));
        // Half the side as radius turns the square label into a circle: 32 gives 16. The unticked
        // state uses the same radius, so the shape does not jump.
        m_batchMark->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }").arg(cssColor(primary)).arg(d / 2));
    } else {
        m_batchMark->setPixmap(QPixmap());
        m_batchMark->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #BDBDBD; border-radius: %1px; }").arg(d / 2));
    }

    // Not deleted at once: a close mark of the old grid may be the caller.
    if (m_chosenGrid) {
        m_chosenGrid->hide();
        m_chosenGrid->deleteLater();
    }
    // These pointers belong to the old grid, which is about to be deleted. The list is refilled
    // below in the order of m_chosen.
    m_chosenMarks.clear();
    auto* grid = new RatioGrid(2, 2.4, int(PublicStyle::minSpacing()));
    for (const SalesClerkEntity& c : m_chosen) {
        auto* chip = new QWidget(grid);
        chip->setObjectName(QStringLiteral("chosenClerk"));
        chip->setStyleSheet(QStringLiteral("QWidget#chosenClerk { background: white; border: 1px solid %1; border-radius: %2px; }")
                                .arg(cssColor(primary))
                                .arg(Scale::w(8), 0, 'f', 1));
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(Scale::wi(12), 0, Scale::wi(4), 0);
        auto* name = new QLabel(chip);
        name->setFont(MyThemeData::font(Scale::sp(22)));
        name->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(cssColor(primary)));
        name->setMinimumWidth(1);
        // Cut to a fixed 110 design units, since the chip has no final width yet at this point.
        name->setText(QFontMetrics(name->font()).elidedText(c.name.value_or(QString()), Qt::ElideRight, Scale::wi(110)));
        line->addWidget(name, 1);
        auto* close = new QPushButton(chip);
        close->setObjectName(QStringLiteral("unchoose"));
        close->setCursor(Qt::PointingHandCursor);
        close->setFlat(true);
        close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, QColor(0xFF9E9E9E), Scale::w(22))));
        close->setIconSize(QSize(Scale::wi(22), Scale::wi(22)));
        // The handler needs its own copy: c refers into m_chosen, and toggle erases that very
        // element.
        const SalesClerkEntity clerk = c;
        connect(close, &QPushButton::clicked, this, [this, clerk] { toggle(clerk); });
        line->addWidget(close);
        grid->addTile(chip);
        m_chosenMarks.push_back(close);
    }
    // Remembered so that the next refresh can remove it. The grid was made without a parent and
    // gets one when it is added to the holder.
    m_chosenGrid = grid;
    m_chosenHolder->addWidget(grid);
}

QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> selectSalesClerkDialog(QWidget* context)
{
    // The caller's widget may be destroyed while the clerks are being read. The guarded pointer
    // then yields null instead of a dangling address.
    QPointer<QWidget> ctx(context);
    ToastUtils::showLoading();
    SalesClerkSqlService clerks;
    auto read = clerks.getSaleClerkAllList();
    std::vector<SalesClerkEntity> list = co_await std::move(read);
    // The loading notice goes away before the dialog opens, so it does not stay up while the user
    // is choosing.
    ToastUtils::dismiss();
    auto shown = DialogHost::show<std::vector<SalesClerkEntity>>(ctx.data(), new SelectSalesClerkDialog(std::move(list)));
    co_return co_await std::move(shown);
}
