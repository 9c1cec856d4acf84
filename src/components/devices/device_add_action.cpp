/*
 * Lays out a tappable row once, in the constructor, and leaves the tap itself to TapRow, which
 * receives the callback. The title and hint are kept only in their labels and read back from
 * there.
 */
#include "components/devices/device_add_action.h"
#include "common/screen_scale.h"
#include "components/devices/device_icons.h"
#include "service/printer/canvas_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DeviceAddAction::DeviceAddAction(const QString& kind, const QString& title, const QString& hint, std::function<void()> onTap, QWidget* parent)
    : TapRow(std::move(onTap), parent)
{
    // Named after the kind as passed, not as drawn: "priceLabel" gives "addAction_priceLabel" but
    // the picture of "label".
    setObjectName(QStringLiteral("addAction_") + kind);
    setMinimumHeight(Scale::hi(120));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(32), Scale::hi(16), Scale::wi(32), Scale::hi(16));
    row->setSpacing(Scale::wi(24));
    auto* icon = new QLabel(this);
    icon->setPixmap(DeviceIcons::of(DeviceIcons::printerKind(kind), Scale::wi(72)));
    row->addWidget(icon);
    auto* col = new QVBoxLayout;
    col->setSpacing(Scale::hi(8));
    // One font is altered from label to label; setFont copies it, so later changes do not reach
    // earlier labels.
    QFont f(CanvasUtils::fontFamily());
    m_title = new QLabel(title, this);
    f.setPixelSize(Scale::spi(28));
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: #333333;"));
    m_hint = new QLabel(hint, this);
    f.setPixelSize(Scale::spi(22));
    f.setWeight(QFont::Normal);
    m_hint->setFont(f);
    m_hint->setStyleSheet(QStringLiteral("color: #999999;"));
    col->addStretch(1);
    col->addWidget(m_title);
    col->addWidget(m_hint);
    col->addStretch(1);
    row->addLayout(col, 1);
    auto* arrow = new QLabel(QStringLiteral("›"), this);
    f.setPixelSize(Scale::spi(40));
    arrow->setFont(f);
    arrow->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    row->addWidget(arrow);
    // Without this a press on a picture or text would go to that label first; now it lands on the
    // row.
    for (QLabel* l : {icon, m_title, m_hint, arrow})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString DeviceAddAction::title() const { return m_title->text(); }
QString DeviceAddAction::hint() const { return m_hint->text(); }
