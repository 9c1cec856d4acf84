/*
 * Paints a clerk as a selectable tile and supplies the grid and footer that go around such tiles.
 * A tile reports a tap with its clicked signal and leaves its own state alone; the owner decides
 * and answers with setChosen, which repaints. The two static builders create the widgets and hand
 * pointers back through reference parameters, and connecting them to actions is left to the
 * caller.
 */
#include "components/cashier/sales_clerk_tile.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "components/shared/ratio_grid.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/shared/triangle_painter.h"
#include "utils/utils.h"
#include <QMouseEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SalesClerkTile::SalesClerkTile(SalesClerkEntity clerk, QWidget* parent) : QWidget(parent), m_clerk(std::move(clerk))
{
    setObjectName(QStringLiteral("clerkTile"));
    setCursor(Qt::PointingHandCursor);
}

// Sets the state and repaints, without emitting a signal, so an owner can call it from its own
// clicked handler without a loop.
void SalesClerkTile::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void SalesClerkTile::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

void SalesClerkTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = MyThemeData::lightThemeData().primary;
    const double r = Scale::w(8);
    // Pulled in by one pixel on each side because a pen is centred on its path; on the very edge
    // the outer half of the border would be cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    p.fillPath(clip, Qt::white);
    if (m_chosen) {
        // The clip keeps the corner mark inside the rounded outline. Clip and shifted origin must
        // both be undone by the restore, or the border and texts that follow would be cut and
        // moved.
        p.save();
        p.setClipPath(clip);
        const double m = Scale::w(40);
        // Moves the origin to a square of side m in the top right corner. At scale 1 that is 40,
        // and the check of 20 stands at x = 40 - 20 - 2 = 18, y = 2.
        p.translate(width() - m, 0);
        TrianglePainter(primary).paint(p, QSizeF(m, m));
        const double s = Scale::w(20);
        p.drawPixmap(QPointF(m - s - Scale::w(2), Scale::w(2)), Utils::cashFontIcon(KvGlyph::check, Qt::white, s));
        p.restore();
        p.setPen(QPen(primary, Scale::w(2)));
    } else {
        p.setPen(QPen(QColor(0xFFE0E0E0), 1));
    }
    // The outline must not be filled, as it is drawn over the background and the corner mark.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, r, r);

    const QFont nameFont = MyThemeData::font(Scale::sp(24), 500);
    const QFont codeFont = MyThemeData::font(Scale::sp(20));
    const QFontMetrics fm1(nameFont), fm2(codeFont);
    const QRectF content = QRectF(rect()).adjusted(Scale::w(16), 0, -Scale::w(16), 0);
    // Centres the two lines and the gap of 6 as one block. In a tile 120 high with lines of 30 and
    // 24 at scale 1, the top is (120 - 60) / 2 = 30; the code starts at 30 + 30 + 6 = 66 and ends
    // at 90, which leaves 30 below.
    const double top = (height() - fm1.height() - fm2.height() - Scale::h(6)) / 2;
    p.setFont(nameFont);
    p.setPen(m_chosen ? primary : QColor(0xFF333333));
    p.drawText(QRectF(content.left(), top, content.width(), fm1.height()), Qt::AlignCenter,
               fm1.elidedText(m_clerk.name.value_or(QString()), Qt::ElideRight, int(content.width())));
    p.setFont(codeFont);
    p.setPen(QColor(0xFF9E9E9E));
    p.drawText(QRectF(content.left(), top + fm1.height() + Scale::h(6), content.width(), fm2.height()), Qt::AlignCenter,
               m_clerk.code.value_or(QString()));
}

// Tiles are appended to the vector in clerk order and it is not cleared first, so the caller
// should pass an empty one. The pointers do not own the tiles, which live and die with the
// returned scroll area.
QScrollArea* SalesClerkTile::grid(const std::vector<SalesClerkEntity>& clerks, std::vector<SalesClerkTile*>& tiles, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    TouchScrollBehavior::apply(area);
    auto* holder = new QWidget();
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    auto* grid = new RatioGrid(3, 1.7, int(PublicStyle::spacing()), holder);
    for (const SalesClerkEntity& c : clerks) {
        auto* tile = new SalesClerkTile(c, grid);
        grid->addTile(tile);
        tiles.push_back(tile);
    }
    col->addWidget(grid);
    // Takes up the height that a short grid leaves, so its tiles stay at the top.
    col->addStretch(1);
    area->setWidget(holder);
    return area;
}

// Both button references are overwritten with new buttons owned by the returned bar, so signals
// can be connected after the call and not before it.
QWidget* SalesClerkTile::footer(QPushButton*& cancel, QPushButton*& confirm, QWidget* parent)
{
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    const int pad = int(PublicStyle::doubleSpacing());
    row->setContentsMargins(pad, int(PublicStyle::runSpacing()), pad, int(PublicStyle::doubleRunSpacing()));
    row->setSpacing(int(PublicStyle::doubleSpacing()));
    // Pushes both buttons to the right edge.
    row->addStretch(1);
    cancel = new QPushButton(QStringLiteral("取消"), bar);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFixedSize(Scale::wi(200), Scale::hi(70));
    cancel->setFont(MyThemeData::font(Scale::sp(24)));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid #C8C8C8; border-radius: %1px; }")
                              .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    row->addWidget(cancel);
    confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 70, 24, bar);
    // The same width as the cancel button, so the pair looks even.
    confirm->setFixedWidth(Scale::wi(200));
    row->addWidget(confirm);
    return bar;
}
