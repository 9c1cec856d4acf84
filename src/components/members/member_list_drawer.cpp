/*
 * Shows one member in a panel at the right of a dimmed cover over its host. Setting the observable
 * member makes rebuild() replace the detail view, whose buttons act on the member held at the time
 * of the press. open() and the host's resize events both lay the drawer out through place().
 * Closing only hides it, so of() finds the same drawer, with its member, again.
 */
#include "components/members/member_list_drawer.h"
#include "common/screen_scale.h"
#include "components/members/member_charge_dialog.h"
#include "components/members/member_detail_view.h"
#include "components/members/member_view_parts.h"
#include "components/members/member_wallet_record_dialog.h"
#include "utils/async_utils.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

MemberListDrawer::MemberListDrawer(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("memberDrawer"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("memberDrawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#memberDrawerPanel { background: #F2F2F2; }"));
    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(0, 0, 0, 0);
    member.listen(this, [this] { rebuild(); });
    if (host)
        host->installEventFilter(this);
    hide();
}

MemberListDrawer* MemberListDrawer::of(QWidget* context)
{
    QWidget* host = context ? context->window() : nullptr;
    if (!host)
        return nullptr;
    if (auto* d = host->findChild<MemberListDrawer*>(QString(), Qt::FindDirectChildrenOnly))
        return d;
    return new MemberListDrawer(host);
}

void MemberListDrawer::rebuild()
{
    // The old view goes through deleteLater(), since the change of member can come from a top-up
    // that its own button started.
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    const MemberInfoEntity m = member.get();
    QPointer<MemberListDrawer> self(this);
    MemberDetailView::Actions a;
    a.orders = [self] {
        if (self)
            MemberViewParts::openMemberOrders(self, self->member.get());
    };
    a.charge = [self] {
        if (self)
            spawn(self->topUp(), "drawer top-up");
    };
    a.walletRecord = [self] {
        if (self)
            spawn(memberWalletRecordDialog(self, self->member.get()), "drawer wallet records");
    };
    m_detail = new MemberDetailView(m, false, std::move(a), m_panel);
    m_panel->layout()->addWidget(m_detail);
}

QCoro::Task<void> MemberListDrawer::topUp()
{
    QPointer<MemberListDrawer> self(this);
    auto charge = memberChargeDialog(this, member.get(), [self](MemberInfoEntity fresh) {
        // The drawer may be gone when the top-up reports back; writing member triggers rebuild().
        if (self)
            self->member = fresh;
    });
    co_await std::move(charge);
}

void MemberListDrawer::open()
{
    place();
    show();
    raise();
}

void MemberListDrawer::close() { hide(); }

void MemberListDrawer::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // At scale 1 a host 1920 wide gives max(600, 1210) = 1210, and one 1200 wide gives max(600,
    // 490) = 600.
    const int w = qMax(Scale::wi(600), width() - Scale::wi(710));
    m_panel->setGeometry(width() - w, 0, w, height());
}

bool MemberListDrawer::eventFilter(QObject* o, QEvent* e)
{
    // A hidden drawer can skip the resize because open() places it anew.
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(o, e);
}

void MemberListDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void MemberListDrawer::mousePressEvent(QMouseEvent* e)
{
    // Presses that the panel's children leave unhandled propagate up to here, so the position must
    // be tested.
    if (!m_panel->geometry().contains(e->position().toPoint()))
        close();
}
