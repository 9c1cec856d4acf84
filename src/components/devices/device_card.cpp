/*
 * Builds a device's card with a fixed left side and a right end that starts empty. The caller
 * fills that end through addButton and addRight, in order from left to right. A button's colours
 * come from the card's style sheet, chosen by the button's "look" property, so addButton only sets
 * that property. The text getters read the labels, and so return what is on the screen.
 */
#include "components/devices/device_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/devices/device_icons.h"
#include "service/printer/canvas_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeviceCard::DeviceCard(const QString& kind, const QString& title, const QString& extra, const std::optional<QString>& address, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceCard"));
    // A QWidget subclass paints its style sheet's background only with this attribute; without it
    // the card would have no white ground.
    setAttribute(Qt::WA_StyledBackground);
    const QString primary = MyThemeData::lightThemeData().primary.name();
    // Each arg fills the lowest marker left, so the calls must keep the order of the numbers. The
    // last one replaces every %7, giving outlined and primary buttons the same theme colour.
    setStyleSheet(QStringLiteral("#deviceCard { background: white; border-radius: %1px; }"
                                 "#deviceCard QPushButton { border-radius: %2px; font-size: %3px; padding: 0 %4px; min-height: %5px; min-width: %6px; }"
                                 "#deviceCard QPushButton[look=\"danger\"] { background: #E53935; color: white; border: none; }"
                                 "#deviceCard QPushButton[look=\"outlined\"] { background: white; color: %7; border: 1px solid %7; }"
                                 "#deviceCard QPushButton[look=\"primary\"] { background: %7; color: white; border: none; }")
                      .arg(Scale::wi(10))
                      .arg(Scale::wi(6))
                      .arg(Scale::spi(22))
                      .arg(Scale::wi(16))
                      .arg(Scale::hi(52))
                      .arg(Scale::wi(96))
                      .arg(primary));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(24), Scale::hi(18), Scale::wi(24), Scale::hi(18));
    row->setSpacing(Scale::wi(20));
    auto* icon = new QLabel(this);
    icon->setFixedSize(Scale::wi(64), Scale::wi(64));
    icon->setPixmap(DeviceIcons::of(kind, Scale::wi(64)));
    // Kept at the top, so the picture stays beside the title when the middle line wraps and the
    // card grows.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(Scale::hi(6));
    QFont f(CanvasUtils::fontFamily());
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("deviceTitle"));
    f.setPixelSize(Scale::spi(26));
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: #333333;"));
    col->addWidget(m_title);
    f.setWeight(QFont::Normal);
    m_extra = new QLabel(extra, this);
    m_extra->setObjectName(QStringLiteral("deviceExtra"));
    m_extra->setWordWrap(true);
    // This size also serves the address label, which takes the same font below.
    f.setPixelSize(Scale::spi(22));
    m_extra->setFont(f);
    m_extra->setStyleSheet(QStringLiteral("color: #666666;"));
    // A hidden label takes no room in the layout, so a card without this line closes up.
    m_extra->setVisible(!extra.isEmpty());
    col->addWidget(m_extra);
    // A missing address and an empty one look the same, and addressText then returns the dash.
    m_address = new QLabel(address && !address->isEmpty() ? *address : QStringLiteral("—"), this);
    m_address->setObjectName(QStringLiteral("deviceAddress"));
    m_address->setFont(f);
    m_address->setStyleSheet(QStringLiteral("color: #999999;"));
    col->addWidget(m_address);
    row->addLayout(col, 1);
    m_right = new QHBoxLayout;
    m_right->setSpacing(Scale::wi(16));
    row->addLayout(m_right);
}

// The button belongs to the card. The name given here is the one button() looks up, so it should
// be unique within a card.
QPushButton* DeviceCard::addButton(const QString& text, const QString& name, Look look, std::function<void()> onTap)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Tapping the button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // Set before the button is first shown, because Qt does not restyle a widget by itself when
    // such a property changes later.
    b->setProperty("look", look == Look::danger ? "danger" : look == Look::outlined ? "outlined" : "primary");
    // An empty callback is allowed: the tap then does nothing.
    connect(b, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    m_right->addWidget(b, 0, Qt::AlignVCenter);
    return b;
}

// The layout makes the card the parent of the widget, so the card deletes it.
void DeviceCard::addRight(QWidget* w) { m_right->addWidget(w, 0, Qt::AlignVCenter); }

QString DeviceCard::titleText() const { return m_title->text(); }
QString DeviceCard::extraText() const { return m_extra->text(); }
QString DeviceCard::addressText() const { return m_address->text(); }
// Null when no push button has that name; the search also covers buttons nested inside widgets
// given to addRight.
QPushButton* DeviceCard::button(const QString& name) const { return findChild<QPushButton*>(name); }
