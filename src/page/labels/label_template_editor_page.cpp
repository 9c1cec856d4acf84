/*
 * Builds the template editor and carries edits between its widgets and one controller. The
 * constructor stacks an app bar over a body holding the canvas, its tool buttons and the settings
 * column, then creates the drawer. Tool clicks and typed text go to the controller, and texts come
 * back through textsChanged into refreshTexts(). The settings column must exist before the first
 * refreshTexts(), which reads both line edits without a null test. Saving and previewing are
 * coroutines started with spawn(), so their click handlers do not wait for the result.
 */
#include "page/labels/label_template_editor_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/labels/component_palette.h"
#include "components/labels/component_property_drawer.h"
#include "components/labels/label_editor_canvas.h"
#include "components/labels/label_editor_rows.h"
#include "components/labels/label_template_preview_dialog.h"
#include "components/labels/paper_size_panel.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_template_editor_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace R = LabelEditorRows;

namespace {
// Fixes the thickness at one pixel and leaves the other direction free, so the surrounding layout
// stretches the line to full length.
QFrame* divider(Qt::Orientation o, QWidget* parent)
{
    auto* d = new QFrame(parent);
    d->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
    if (o == Qt::Horizontal)
        d->setFixedHeight(1);
    else
        d->setFixedWidth(1);
    return d;
}

// The inner task is held in a local, which lives in the coroutine frame until the await has
// finished.
QCoro::Task<void> saveNow(LabelTemplateEditorController* c)
{
    auto save = c->saveTemplate();
    co_await std::move(save);
}

struct Tool {
    const char* name;
    uint glyph;
};
// The order here is the index shared by toolNames() and m_tools. A new entry gets its button from
// the loop in buildEditingArea(), but the click does nothing until it is connected there by name.
const Tool kTools[] = {{"moveLeft", 0xF130}, {"moveRight", 0xF131}, {"moveUp", 0xF132}, {"moveDown", 0xF133},
                       {"larger", 0xF134},   {"smaller", 0xF135},   {"edit", 0xF136},   {"delete", 0xF122}};
} // namespace

const QStringList& LabelTemplateEditorPage::toolNames()
{
    // Built at the first call and then kept, so the returned reference stays valid for later
    // callers.
    static const QStringList names = [] {
        QStringList n;
        for (const Tool& t : kTools)
            n << QString::fromLatin1(t.name);
        return n;
    }();
    return names;
}

// The controller pointer is stored and not adopted here, so its owner has to keep it alive as long
// as the page can call it.
LabelTemplateEditorPage::LabelTemplateEditorPage(LabelTemplateEditorController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildAppBar());
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch gives the editing area whatever width the rule and the fixed-width settings
    // column leave over.
    body->addWidget(buildEditingArea(), 1);
    body->addWidget(divider(Qt::Vertical, this));
    body->addWidget(buildSettings());
    col->addLayout(body, 1);
    m_drawer = new ComponentPropertyDrawer(m_controller, this);
    connect(m_controller, &LabelTemplateEditorController::textsChanged, this, [this] { refreshTexts(); });
    refreshTexts();
}

QString LabelTemplateEditorPage::titleText() const { return m_title->text(); }

QToolButton* LabelTemplateEditorPage::tool(const QString& name) const
{
    // "edit" has index 6, so it yields the seventh button. An unknown name gives nullptr, and so
    // does a known one asked for before the buttons exist, because value() returns a null pointer
    // for an index past the end.
    const int i = toolNames().indexOf(name);
    return i < 0 ? nullptr : m_tools.value(i);
}

QWidget* LabelTemplateEditorPage::buildAppBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name, so the button and the title inside the bar do not pick
    // up its border.
    bar->setStyleSheet(QStringLiteral("#editorAppBar { background: white; border-bottom: 1px solid #E0E0E0; }"));
    bar->setFixedHeight(LabelGeometry::kAppBarHeight);
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(8, 0, 16, 0);
    lay->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setIcon(QIcon(Utils::cashFontIcon(59108, Qt::black, 24)));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(48, 48);
    m_back->setAutoRaise(true);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 24px; }"
                                         "QToolButton:pressed { background: #EEEEEE; }"));
    m_back->setFocusPolicy(Qt::NoFocus);
    // Without a navigator the click does nothing. The controller is not told either, so leaving
    // does not trigger a save.
    connect(m_back, &QToolButton::clicked, this, [] {
        if (Navigator* nav = Navigator::find())
            nav->back();
    });
    lay->addWidget(m_back);
    // Two choices give four titles: isNew() picks 添加 or 编辑, and "paper" picks 标签 while any other
    // type reads as 标价签. The text is set once and does not follow later changes in the controller.
    const bool paper = m_controller->type == QLatin1String("paper");
    const QString title = m_controller->isNew() ? (paper ? QStringLiteral("添加标签打印机模板") : QStringLiteral("添加标价签打印机模板"))
                                                : (paper ? QStringLiteral("编辑标签打印机模板") : QStringLiteral("编辑标价签打印机模板"));
    m_title = new QLabel(title, bar);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    m_title->setFont(MyThemeData::font(20, 500));
    m_title->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    lay->addWidget(m_title);
    lay->addStretch(1);
    return bar;
}

QWidget* LabelTemplateEditorPage::buildEditingArea()
{
    auto* area = new QWidget(this);
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_canvas = new LabelEditorCanvas(m_controller, area);
    col->addWidget(m_canvas, 1);
    col->addWidget(divider(Qt::Horizontal, area));
    auto* tools = new QWidget(area);
    tools->setObjectName(QStringLiteral("editorTools"));
    tools->setFixedHeight(Scale::hi(110));
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    row->setSpacing(Scale::wi(28));
    QColor fill = MyThemeData::lightThemeData().primary;
    // The style sheet below takes alpha as a whole number from 0 to 255, which is what alpha()
    // returns: 0.7 becomes about 179.
    fill.setAlphaF(0.7);
    const int d = Scale::wi(64);
    for (const Tool& t : kTools) {
        auto* b = new QToolButton(tools);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setFixedSize(d, d);
        b->setIcon(QIcon(Utils::cashFontIcon(t.glyph, Qt::white, Scale::w(30))));
        b->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(%1,%2,%3,%4); border: none; border-radius: %5px; }"
                                        "QToolButton:pressed { background: %6; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(d / 2)
                             .arg(MyThemeData::lightThemeData().primary.name()));
        row->addWidget(b);
        // tool() relies on this list having the table's order. The connects below look buttons up
        // through it, so they must come after the loop.
        m_tools << b;
    }
    row->addStretch(1);
    LabelTemplateEditorController* c = m_controller;
    // The arguments are steps along x and y, with y growing downwards: left is (-1, 0) and up is
    // (0, -1).
    connect(tool(QStringLiteral("moveLeft")), &QToolButton::clicked, this, [c] { c->moveCurrent(-1, 0); });
    connect(tool(QStringLiteral("moveRight")), &QToolButton::clicked, this, [c] { c->moveCurrent(1, 0); });
    connect(tool(QStringLiteral("moveUp")), &QToolButton::clicked, this, [c] { c->moveCurrent(0, -1); });
    connect(tool(QStringLiteral("moveDown")), &QToolButton::clicked, this, [c] { c->moveCurrent(0, 1); });
    connect(tool(QStringLiteral("larger")), &QToolButton::clicked, this, [c] { c->stepCurrentSize(1); });
    connect(tool(QStringLiteral("smaller")), &QToolButton::clicked, this, [c] { c->stepCurrentSize(-1); });
    // m_drawer is still null at this point, as the constructor creates it after this area.
    // Capturing the page makes the lambda read the member at the click instead.
    connect(tool(QStringLiteral("edit")), &QToolButton::clicked, this, [this] { m_drawer->open(); });
    connect(tool(QStringLiteral("delete")), &QToolButton::clicked, this, [c] { c->deleteCurrent(); });
    col->addWidget(tools);
    return area;
}

QWidget* LabelTemplateEditorPage::buildSettings()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("editorSettings"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#editorSettings { background: white; }"));
    panel->setFixedWidth(Scale::wi(800));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("settingsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setStyleSheet(QStringLiteral("background: white;"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // R::row() points this at the control layout of the row it has just made. Both rows reuse the
    // variable, so a row's widgets must be added before the next call overwrites it.
    QHBoxLayout* controls = nullptr;
    QWidget* nameRow = R::row(QStringLiteral("模板名称"), 80, list, &controls);
    m_name = R::field(QStringLiteral("请输入模板名称"), nameRow);
    m_name->setObjectName(QStringLiteral("templateName"));
    m_name->setMinimumWidth(Scale::wi(420));
    controls->addWidget(m_name);
    rows->addWidget(nameRow);
    // textEdited is sent for typing but not for setText(), so what refreshTexts() writes does not
    // travel back to the controller.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { m_controller->setNameText(t); });

    m_paper = new PaperSizePanel(m_controller, list);
    rows->addWidget(m_paper);

    QWidget* gapRow = R::row(QStringLiteral("标签间隙"), 80, list, &controls);
    m_gap = R::field(QStringLiteral("间隙"), gapRow);
    m_gap->setObjectName(QStringLiteral("gap"));
    m_gap->setFixedWidth(Scale::wi(120));
    // This hint asks an on-screen keyboard for digits; it does not itself reject other characters.
    m_gap->setInputMethodHints(Qt::ImhDigitsOnly);
    controls->addWidget(m_gap);
    controls->addWidget(R::unit(QStringLiteral("mm"), gapRow));
    rows->addWidget(gapRow);
    R::digitsOnly(m_gap, 0, [this](const QString& t) { m_controller->setGapText(t); });

    m_palette = new ComponentPalette(m_controller, list);
    rows->addWidget(m_palette);
    rows->addStretch(1);
    scroll->setWidget(list);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);
    col->addWidget(divider(Qt::Horizontal, panel));

    // The last two arguments let buttonBar() set m_preview and m_save, so the connects must
    // follow. The bar sits outside the scroll area and stays visible while the settings scroll.
    QHBoxLayout* bar = R::buttonBar(panel, QStringLiteral("预览"), QStringLiteral("preview"), QStringLiteral("保存"), QStringLiteral("save"),
                                    &m_preview, &m_save);
    col->addLayout(bar);
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    // The coroutine receives the controller and not the page, so it does not touch page widgets
    // after a wait.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(saveNow(m_controller), "save label template"); });
    return panel;
}

void LabelTemplateEditorPage::preview()
{
    // The button does not wait for the dialog.
    spawn(labelTemplatePreviewDialog(this, m_controller->previewTemplate()), "label template preview");
}

void LabelTemplateEditorPage::refreshTexts()
{
    // setText() moves the cursor to the end, so a field that already holds the text is left alone.
    // A user typing in the middle of a name thus keeps the cursor when textsChanged arrives with
    // the same text.
    for (auto [field, text] : {std::pair{m_name, m_controller->nameController}, std::pair{m_gap, m_controller->interValueController}})
        if (field->text() != text) {
            // Keeps listeners of the field from taking this write for a new input.
            const QSignalBlocker quiet(field);
            field->setText(text);
        }
}

void LabelTemplateEditorPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), LabelEditorCanvas::pageColor());
}
