/*
 * Shows which components the edited label holds and turns taps into controller calls. Data flows
 * one way: a tap on a box, a caption or a tile changes the controller's component list, and the
 * listener on that list then sets the boxes again. The widget keeps no selection of its own, so
 * changes made elsewhere in the editor show up here in the same way.
 */
#include "components/labels/component_palette.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/labels/label_editor_rows.h"
#include <QLabel>
#include "components/shared/flow_layout.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/ratio_grid.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "controller/labels/label_template_editor_controller.h"
#include "model/enums.h"
#include <QIcon>
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The caption comes from the enum's description and stays empty for a kind the enum does not know.
// The object name is the kind plus "Tile", for example "lineTile".
QToolButton* tile(const QString& kind, uint glyph, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(Utils::getEnumDesc<LabelComponentType>(kind).value_or(QString()));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setObjectName(kind + QStringLiteral("Tile"));
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0xFF555555), Scale::w(40))));
    b->setIconSize(QSize(Scale::wi(40), Scale::wi(40)));
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #E0E0E0; border-radius: %1px; background: white; color: #333333; font-size: %2px; }"
                                    "QToolButton:pressed { background: #F0F0F0; }")
                         .arg(Scale::wi(8))
                         .arg(Scale::spi(20)));
    return b;
}
} // namespace

// Built once on first use and returned by reference. The strings are more than captions' sources:
// they are the keys of both maps and the kinds passed to the controller, so a changed spelling
// here would break the match with the enum and the components.
const QStringList& ComponentPalette::dataKinds()
{
    static const QStringList kinds{QStringLiteral("barcode"), QStringLiteral("orderNo"), QStringLiteral("goodsName"),
                                   QStringLiteral("goodsPrice"), QStringLiteral("goodsMemberPrice"), QStringLiteral("goodsNumber"),
                                   QStringLiteral("goodsUnit"), QStringLiteral("goodsSku"), QStringLiteral("orderTime")};
    return kinds;
}

ComponentPalette::ComponentPalette(LabelTemplateEditorController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setStyleSheet(QStringLiteral("ComponentPalette { background: white; }"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the white would be missing.
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, Scale::hi(16));
    col->setSpacing(0);
    col->addWidget(LabelEditorRows::heading(QStringLiteral("数据属性"), this));
    auto* rows = new QWidget(this);
    auto* flow = new FlowLayout(rows, Scale::wi(28), Scale::hi(20));
    flow->setContentsMargins(Scale::wi(24), Scale::hi(4), Scale::wi(24), Scale::hi(12));
    for (const QString& kind : dataKinds()) {
        auto* row = new QWidget(rows);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(Scale::wi(8));
        // The box passes on the state it is asked to take, so the callback needs no look at the
        // controller.
        auto* box = new KvCheckbox(Scale::w(30), false, [this, kind](bool on) { toggle(kind, on); }, QColor(0xFF333333), KvCheckbox::tick(Scale::w(22)), row);
        box->setObjectName(kind + QStringLiteral("Box"));
        auto* label = new QPushButton(Utils::getEnumDesc<LabelComponentType>(kind).value_or(QString()), row);
        label->setObjectName(kind + QStringLiteral("Label"));
        label->setFocusPolicy(Qt::NoFocus);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #333333; font-size: %1px; padding: 0; }").arg(Scale::spi(22)));
        // The caption has no state, so it asks for the opposite of what the controller holds now:
        // with a barcode on the label, a tap calls toggle("barcode", false) and removes it.
        connect(label, &QPushButton::clicked, this, [this, kind] { toggle(kind, !m_controller->hasKind(kind)); });
        lay->addWidget(box);
        lay->addWidget(label);
        flow->addWidget(row);
        m_boxes.insert(kind, box);
        m_labels.insert(kind, label);
    }
    col->addWidget(rows);
    col->addWidget(LabelEditorRows::heading(QStringLiteral("其它属性"), this));
    auto* grid = new RatioGrid(6, 1.0, Scale::wi(16), this);
    m_line = tile(QStringLiteral("line"), 0xF137, grid);
    m_text = tile(QStringLiteral("text"), 0xF138, grid);
    grid->addTile(m_line);
    grid->addTile(m_text);
    auto* gridRow = new QHBoxLayout();
    gridRow->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    gridRow->addWidget(grid);
    col->addLayout(gridRow);
    // Lines and texts may occur many times, so the tiles only add and never switch off; they are
    // not entered in the maps that refresh walks.
    connect(m_line, &QToolButton::clicked, this, [this] { m_controller->addLineComponent(); });
    connect(m_text, &QToolButton::clicked, this, [this] { m_controller->addTextComponent(); });
    // Tied to this widget as listener. It also catches components deleted outside the palette,
    // which would otherwise leave a box ticked.
    m_controller->state.componentList.listen(this, [this] { refresh(); });
    // The label may already hold components when the palette is built, so the boxes, all created
    // as off, are set right away.
    refresh();
}

// Changes only the controller and leaves the boxes alone; they follow through the list listener.
void ComponentPalette::toggle(const QString& kind, bool on)
{
    if (on)
        m_controller->add(kind);
    else
        m_controller->delComponent(kind);
}

// Asks the controller afresh for each kind instead of tracking single changes, so the result is
// right whatever altered the list.
void ComponentPalette::refresh()
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value()->setValue(m_controller->hasKind(it.key()));
}
