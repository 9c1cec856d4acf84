/*
 * Lets the cashier pick at most one service clerk from a grid of tiles. The coroutine at the end
 * reads the clerks through SalesClerkSqlService, then shows the dialog and awaits its outcome.
 * Taps change m_choice alone, and the tiles are marked from it. Confirm hands over whatever
 * m_choice holds, an empty clerk included, while the cancel button and the close mark end through
 * DialogHost::cancel.
 */
#include "components/cashier/select_service_clerk_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/sales_clerk_tile.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SelectServiceClerkDialog::SelectServiceClerkDialog(std::vector<SalesClerkEntity> clerks, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(780), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("选择服务员"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = int(PublicStyle::doubleSpacing());
    content->setContentsMargins(pad, pad, pad, 0);
    if (clerks.empty()) {
        content->addStretch(1);
        content->addWidget(new DataNull(QStringLiteral("没有设置服务员"), std::nullopt, box), 0, Qt::AlignHCenter);
        content->addStretch(1);
    } else {
        // grid() fills m_tiles, so the loop that connects the tiles must come after it; with no
        // clerks that loop has nothing to do.
        content->addWidget(SalesClerkTile::grid(clerks, m_tiles, box), 1);
    }
    for (SalesClerkTile* tile : m_tiles)
        connect(tile, &SalesClerkTile::clicked, this, [this, tile] { tap(tile->clerk()); });
    box->body()->addLayout(content, 1);
    // footer() sets m_cancel and m_confirm, which hold no valid pointer before this call, so both
    // connects have to follow it.
    box->body()->addWidget(SalesClerkTile::footer(m_cancel, m_confirm, box));
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, QVariant::fromValue(m_choice)); });
}

// Tapping A, then B, then B again makes the choice A, then B, then empty.
void SelectServiceClerkDialog::tap(const SalesClerkEntity& clerk)
{
    // The chosen one tapped again leaves no choice.
    if (m_choice.id && m_choice.id == clerk.id)
        m_choice = SalesClerkEntity();
    else
        m_choice = clerk;
    // The test of m_choice.id keeps a tile whose clerk has no id unmarked when nothing is chosen,
    // as two absent ids would compare equal.
    for (SalesClerkTile* tile : m_tiles)
        tile->setChosen(m_choice.id && tile->clerk().id == m_choice.id);
}

QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog(QWidget* context)
{
    // The context widget may be destroyed while the list is being read; the QPointer then gives
    // null instead of a dangling address.
    QPointer<QWidget> ctx(context);
    ToastUtils::showLoading();
    SalesClerkSqlService clerks;
    auto read = clerks.getServiceClerkAllList();
    std::vector<SalesClerkEntity> list = co_await std::move(read);
    ToastUtils::dismiss();
    auto shown = DialogHost::show<SalesClerkEntity>(ctx.data(), new SelectServiceClerkDialog(std::move(list)));
    co_return co_await std::move(shown);
}
