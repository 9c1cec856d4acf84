/*
 * Lays a dimming sheet over the whole page with an edit panel at its right edge, for the
 * properties of the selected label component. Edits go at once into the controller's copy through
 * the setCopy calls, and "确认" has the controller confirm them. In the other direction, a change of
 * the current component makes refresh load the fields again, with signals blocked. Opening must go
 * through open(), which lets the controller prepare the properties before anything is shown.
 */
#include "components/labels/component_property_drawer.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/labels/label_editor_rows.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_template_editor_controller.h"
#include "model/enums.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace R = LabelEditorRows;

ComponentPropertyDrawer::ComponentPropertyDrawer(LabelTemplateEditorController* controller, QWidget* page)
    : QWidget(page), m_controller(controller)
{
    setObjectName(QStringLiteral("propertyDrawer"));
    hide();
    // The drawer sits in no layout, so it watches the page's events to learn of a new size.
    page->installEventFilter(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#drawerPanel { background: white; }"));
    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("drawerTitle"));
    m_title->setFixedHeight(Scale::hi(80));
    m_title->setFont(MyThemeData::font(Scale::sp(28), 700));
    m_title->setStyleSheet(QStringLiteral("color: #333333; background: white; padding-left: %1px; border-bottom: 1px solid #EEEEEE;").arg(Scale::wi(24)));
    col->addWidget(m_title);

    // Each R::row call points this at the new row's control area, so a widget must be added before
    // the next row is made.
    QHBoxLayout* controls = nullptr;
    QWidget* textRow = R::row(QStringLiteral("文字内容"), 80, m_panel, &controls);
    m_text = R::field(QStringLiteral("请输入文字内容"), textRow);
    m_text->setObjectName(QStringLiteral("drawerText"));
    m_text->setMinimumWidth(Scale::wi(420));
    controls->addWidget(m_text);
    col->addWidget(textRow);

    QWidget* sizeRow = R::row(QStringLiteral("字体大小"), 80, m_panel, &controls);
    m_size = R::chooser(QStringLiteral("请选择字体大小"), sizeRow);
    m_size->setObjectName(QStringLiteral("drawerSize"));
    // The text shows one decimal, while the item data keeps the exact number that is sent to the
    // controller and compared in refresh.
    for (double s : LabelGeometry::fontSizeList())
        m_size->addItem(QString::number(s, 'f', 1), s);
    controls->addWidget(m_size);
    col->addWidget(sizeRow);

    QWidget* alignRow = R::row(QStringLiteral("内部对齐"), 80, m_panel, &controls);
    m_align = R::chooser(QStringLiteral("请选择对齐方式"), alignRow);
    m_align->setObjectName(QStringLiteral("drawerAlign"));
    // The code goes in as item data and its description as the visible text, so the controller
    // never sees translated words.
    for (const char* a : {"left", "right", "center"})
        m_align->addItem(Utils::getEnumDesc<LabelComponentAlignType>(QString::fromLatin1(a)).value_or(QString()), QString::fromLatin1(a));
    controls->addWidget(m_align);
    col->addWidget(alignRow);

    QWidget* printRow = R::row(QStringLiteral("是否打印"), 80, m_panel, &controls);
    m_print = R::chooser(QStringLiteral("请选择"), printRow);
    m_print->setObjectName(QStringLiteral("drawerPrint"));
    // The order matters: each item's index equals its value, and refresh selects by index.
    m_print->addItem(QStringLiteral("否"), 0);
    m_print->addItem(QStringLiteral("是"), 1);
    controls->addWidget(m_print);
    col->addWidget(printRow);
    col->addStretch(1);

    // Fills in m_cancel and m_confirm, so their clicks can be connected only after this call.
    QHBoxLayout* bar = R::buttonBar(m_panel, QStringLiteral("取消"), QStringLiteral("drawerCancel"), QStringLiteral("确认"),
                                    QStringLiteral("drawerConfirm"), &m_cancel, &m_confirm);
    col->addLayout(bar);

    // textEdited and activated fire for user input only, not when refresh sets a value, so loading
    // the fields does not write back into the copy.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& t) { m_controller->setCopyName(t); });
    connect(m_size, &QComboBox::activated, this, [this](int i) { m_controller->setCopySize(m_size->itemData(i).toDouble()); });
    connect(m_align, &QComboBox::activated, this, [this](int i) { m_controller->setCopyAlign(m_align->itemData(i).toString()); });
    connect(m_print, &QComboBox::activated, this, [this](int i) { m_controller->setCopyIsPrint(m_print->itemData(i).toLongLong()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_controller->confirmProperties();
        dismiss();
    });
    // A hidden drawer skips the update, since open() refreshes before showing.
    m_controller->state.currentComponent.listen(this, [this] {
        if (isVisible())
            refresh();
    });
}

// Returns false and stays hidden when the controller has no properties to open. Otherwise position
// and contents are set before show(), so no old size or values flash up, and raise() puts the
// drawer above the page's other children.
bool ComponentPropertyDrawer::open()
{
    if (!m_controller->openProperties())
        return false;
    place();
    refresh();
    show();
    raise();
    return true;
}

// Only hides; edits not confirmed are left behind in the controller's copy.
void ComponentPropertyDrawer::dismiss() { hide(); }

// Covers the page fully and puts the panel on the right, at most a scaled 800 wide. If that scales
// to 800 on a page of 1920, the panel starts at x = 1120; on a page of 600 it takes the full
// width.
void ComponentPropertyDrawer::place()
{
    if (QWidget* page = parentWidget())
        setGeometry(page->rect());
    const int w = std::min(width(), Scale::wi(800));
    m_panel->setGeometry(width() - w, 0, w, height());
}

// Only observes: the event is passed on, so the page still handles its own resize. While hidden
// nothing is moved, as open() places the drawer anyway.
bool ComponentPropertyDrawer::eventFilter(QObject* o, QEvent* e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(o, e);
}

// Loads all fields from the current component, which must exist at this point.
void ComponentPropertyDrawer::refresh()
{
    const LabelPrintComponentsEntity& c = *m_controller->state.currentComponent.get();
    m_title->setText(Utils::getEnumDesc<LabelComponentType>(c.type).value_or(QStringLiteral("Error")));
    // Setting the text moves the cursor to the end, so equal text is left alone and typing in the
    // middle is not disturbed.
    if (m_text->text() != m_controller->textController) {
        const QSignalBlocker quiet(m_text);
        m_text->setText(m_controller->textController);
    }
    // Selects the item whose data equals the value; with no match the index is -1 and nothing is
    // selected.
    auto pick = [](QComboBox* box, const QVariant& v) {
        const QSignalBlocker quiet(box);
        int at = -1;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i) == v)
                at = i;
        box->setCurrentIndex(at);
    };
    int sizeAt = -1;
    // Sizes are doubles, so they are matched within a tiny tolerance instead of by equality; a
    // size outside the list leaves the chooser without a selection.
    for (int i = 0; i < m_size->count(); ++i)
        if (std::abs(m_size->itemData(i).toDouble() - c.size) < 1e-9)
            sizeAt = i;
    {
        const QSignalBlocker quiet(m_size);
        m_size->setCurrentIndex(sizeAt);
    }
    pick(m_align, c.align);
    {
        const QSignalBlocker quiet(m_print);
        // Any value other than 1 is shown as "否".
        m_print->setCurrentIndex(c.isPrint == 1 ? 1 : 0);
    }
}

void ComponentPropertyDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
}

// Presses on empty parts of the panel travel up to this handler too, hence the check against the
// panel's area. The press ends here and does not reach the page underneath.
void ComponentPropertyDrawer::mousePressEvent(QMouseEvent* e)
{
    // A tap beside the drawer closes it as "取消" does.
    if (!m_panel->geometry().contains(e->position().toPoint()))
        dismiss();
}
