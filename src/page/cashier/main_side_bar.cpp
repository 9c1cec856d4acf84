/*
 * Draws the column of entries at the screen's edge and keeps it in step with the controller's
 * state. The constructor builds the items once from the definitions it is given; afterwards
 * changes of the tab, the shop info or the number of waiting orders lead to the same refresh(),
 * which updates logo, highlight and badge together. Taps go straight to the callback in an entry's
 * definition, and the highlight follows the tab index, not the tap.
 */
#include "page/cashier/main_side_bar.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/network_image.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/sign_in/brand_panel.h"
#include "controller/cashier/main_controller.h"
#include "utils/utils.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kGrey(0xFFBBBBBB);

// One entry: the icon over its label; the whole square takes the tap.
class SideBarItem : public QWidget {
public:
    SideBarItem(const MainSideBar::Entry& e, QWidget* parent) : QWidget(parent), m_e(e)
    {
        setObjectName(e.name);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Scale::hi(110));
    }
    // Repaints only on a real change, since refresh() calls this for all the items each time.
    void setHighlighted(bool on)
    {
        if (on == m_on)
            return;
        m_on = on;
        update();
    }
    bool highlighted() const { return m_on; }
    const MainSideBar::Entry& def() const { return m_e; }

protected:
    // In design units, with a height of 110, the icon starts at 0.18 * 110 = 19.8 and ends at
    // 59.8; the label box follows 8 lower, from 67.8 to 101.8.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_on)
            p.fillRect(rect(), QColor(0, 0, 0, 138));
        const double icon = Scale::w(40);
        const QPixmap pm = Utils::cashFontIcon(m_e.glyph, m_on ? Qt::white : kGrey, icon);
        const QRectF iconRect((width() - icon) / 2, height() * 0.18, icon, icon);
        p.drawPixmap(iconRect, pm, QRectF(pm.rect()));
        p.setFont(MyThemeData::font(Scale::sp(22), 400, QStringLiteral("AimamaPuHuiTi")));
        // A highlighted entry without whiteLabel gets the dark square and the white icon but keeps
        // its grey label.
        p.setPen(m_on && m_e.whiteLabel ? Qt::white : kGrey);
        p.drawText(QRectF(0, iconRect.bottom() + Scale::h(8), width(), Scale::h(34)), Qt::AlignCenter, m_e.label);
    }
    void mouseReleaseEvent(QMouseEvent* ev) override
    {
        // The release must fall inside the item, so sliding off before letting go cancels the tap.
        if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()) && m_e.onTap)
            m_e.onTap();
    }

private:
    MainSideBar::Entry m_e;
    bool m_on = false;
};
} // namespace

MainSideBar::MainSideBar(MainController* controller, std::vector<Entry> entries, std::function<void()> onMore, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_defs(std::move(entries))
{
    setObjectName(QStringLiteral("sideBar"));
    setFixedWidth(Scale::wi(designWidth));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // An empty slot at the top; rebuildLogo() fills it and can swap the logo without disturbing
    // what lies below.
    m_logoBox = new QVBoxLayout();
    m_logoBox->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_logoBox);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #555555;"));
    col->addWidget(rule);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sideBarEntries"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget(scroll);
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(0);
    for (const Entry& e : m_defs) {
        auto* item = new SideBarItem(e, list);
        listCol->addWidget(item);
        m_entries.push_back(item);
        // m_badge holds a single label and refresh() updates just that one, so no more than one
        // entry should ask for a badge.
        if (e.badge) {
            m_badge = new QLabel(item);
            m_badge->setObjectName(QStringLiteral("waitOrderBadge"));
            m_badge->setAlignment(Qt::AlignCenter);
            m_badge->setFont(MyThemeData::font(Scale::sp(16), 700));
            const int d = Scale::wi(30);
            m_badge->setMinimumSize(d, d);
            // Half the minimum side as radius makes a short number a circle; longer ones widen it
            // to a pill.
            m_badge->setStyleSheet(QStringLiteral("background: #E53935; color: white; border-radius: %1px; padding: 0 %2px;").arg(d / 2).arg(Scale::wi(4)));
            // Placed from the design width because the item has no laid-out width yet. The left
            // edge stays 30 + 14 = 44 design units from the bar's right edge, and a wider badge
            // grows to the right.
            m_badge->move(Scale::wi(designWidth) - d - Scale::wi(14), Scale::hi(8));
            m_badge->hide();
        }
    }
    listCol->addStretch(1);
    scroll->setWidget(list);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);

    // Sits below the scroll area, so it stays in view however long the list is. Its index of -1
    // keeps it from being highlighted, and being in m_entries lets entry() find it.
    auto* more = new SideBarItem(Entry{QStringLiteral("more"), QStringLiteral("更多"), 0xE716, -1, false, false, std::move(onMore)}, this);
    col->addWidget(more);
    m_entries.push_back(more);

    if (m_controller) {
        m_controller->state.tabIndex.listen(this, [this] { refresh(); });
        m_controller->state.shopInfo.listen(this, [this] { refresh(); });
        m_controller->state.waitOrderNum.listen(this, [this] { refresh(); });
    }
    refresh();
}

// Replaces the logo only when its address has changed, because refresh() also runs on tab switches
// and order counts, and the picture would otherwise be built anew each time. The test for an
// existing logo lets the first call through even when the address is empty.
void MainSideBar::rebuildLogo()
{
    const QString url = m_controller ? m_controller->state.shopInfo.get().logo.value_or(QString()) : QString();
    if (url == m_logoUrl && m_logo)
        return;
    m_logoUrl = url;
    // Deleting the widget also takes it out of the layout; on the first call the pointer is null
    // and nothing happens.
    delete m_logo;
    const int side = Scale::wi(designWidth);
    if (url.isEmpty()) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->setPixmap(BrandPanel::logo(int(side * 0.7)));
        l->setFixedSize(side, side);
        m_logo = l;
    } else {
        m_logo = new NetworkImage(Utils::resizeImg(url), imageErrorPicture(QSize(side, side)), QSize(side, side), this);
    }
    m_logo->setObjectName(QStringLiteral("shopLogo"));
    m_logoBox->addWidget(m_logo);
}

void MainSideBar::refresh()
{
    rebuildLogo();
    const int tab = m_controller ? m_controller->state.tabIndex.get() : -1;
    for (QWidget* w : m_entries) {
        auto* item = static_cast<SideBarItem*>(w);
        // The test for >= 0 matters when the current tab is -1 itself: without it, entries that
        // are not tabs would match and light up.
        item->setHighlighted(item->def().tabIndex >= 0 && item->def().tabIndex == tab);
    }
    if (m_badge) {
        const int n = m_controller ? m_controller->state.waitOrderNum.get() : 0;
        m_badge->setText(QString::number(n));
        // Fits the label to the new number, though not below its minimum size; at 0 the badge is
        // hidden.
        m_badge->adjustSize();
        m_badge->setVisible(n > 0);
    }
}

// Searches by object name, "more" included; null if nothing matches.
QWidget* MainSideBar::entry(const QString& name) const
{
    for (QWidget* w : m_entries)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QStringList MainSideBar::entryLabels() const
{
    QStringList out;
    for (QWidget* w : m_entries)
        out << static_cast<SideBarItem*>(w)->def().label;
    return out;
}

// The label of the first highlighted entry, or an empty string when the current tab has no entry.
QString MainSideBar::highlighted() const
{
    for (QWidget* w : m_entries)
        if (static_cast<SideBarItem*>(w)->highlighted())
            return static_cast<SideBarItem*>(w)->def().label;
    return QString();
}

void MainSideBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF2B2D30));
}
