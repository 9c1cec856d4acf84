/*
 * Lets the user set the paper size either from a list of presets or by typing width and height,
 * with one of the two rows visible at a time. Input goes to the controller, whose state and texts
 * then report changes, and refresh() copies them back into the controls. The controller thus holds
 * the values and the widgets only mirror them. refresh() mutes the list and the fields while it
 * writes, so copying back does not start another round.
 */
#include "components/labels/paper_size_panel.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/labels/label_editor_rows.h"
#include "controller/labels/label_template_editor_controller.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace R = LabelEditorRows;

namespace {
// The two mode buttons share no button group, so nothing makes them exclusive by itself; refresh()
// sets both checked states together.
QPushButton* modeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Scale::hi(40));
    b->setMinimumWidth(Scale::wi(150));
    return b;
}
} // namespace

PaperSizePanel::PaperSizePanel(LabelTemplateEditorController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* modes = new QWidget(this);
    modes->setFixedHeight(Scale::hi(50));
    modes->setStyleSheet(QStringLiteral("background: white;"));
    auto* modeLay = new QHBoxLayout(modes);
    modeLay->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    modeLay->setSpacing(0);
    m_presetMode = modeButton(QStringLiteral("预设规格"), QStringLiteral("presetMode"), modes);
    m_customMode = modeButton(QStringLiteral("自定义规格"), QStringLiteral("customMode"), modes);
    const QString primary = MyThemeData::lightThemeData().primary.name();
    const QString sheet = QStringLiteral("QPushButton { border: 1px solid #DDDDDD; background: white; color: rgba(0,0,0,138); font-size: %1px; padding: 0 %2px; }"
                                         "QPushButton:checked { color: %3; border-color: %3; background: #EAF4F8; }")
                              .arg(Scale::spi(22))
                              .arg(Scale::wi(16))
                              .arg(primary);
    m_presetMode->setStyleSheet(sheet);
    m_customMode->setStyleSheet(sheet);
    modeLay->addWidget(m_presetMode);
    modeLay->addWidget(m_customMode);
    modeLay->addStretch(1);
    col->addWidget(modes);

    QHBoxLayout* controls = nullptr;
    m_presetRow = R::row(QStringLiteral("纸张宽高"), 70, this, &controls);
    m_presets = R::chooser(QStringLiteral("请选择纸张宽高"), m_presetRow);
    m_presets->setObjectName(QStringLiteral("presetList"));
    m_presets->addItems(LabelTemplateEditorController::presetSizes());
    // The alignment is a property of each list entry, so this has to run after the entries have
    // been added.
    for (int i = 0; i < m_presets->count(); ++i)
        m_presets->setItemData(i, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    controls->addWidget(m_presets);
    controls->addWidget(R::unit(QStringLiteral("mm"), m_presetRow));
    col->addWidget(m_presetRow);

    // The second call overwrites the layout pointer, so the preset row's controls must have been
    // added before it.
    m_customRow = R::row(QStringLiteral("纸张宽高"), 70, this, &controls);
    m_width = R::field(QStringLiteral("宽"), m_customRow);
    m_width->setObjectName(QStringLiteral("paperWidth"));
    m_height = R::field(QStringLiteral("高"), m_customRow);
    m_height->setObjectName(QStringLiteral("paperHeight"));
    for (QLineEdit* f : {m_width, m_height}) {
        f->setFixedWidth(Scale::wi(100));
        // Only a request to an on-screen keyboard; it filters nothing. The filtering is done by
        // digitsOnly below.
        f->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    controls->addWidget(m_width);
    controls->addWidget(R::unit(QStringLiteral("X"), m_customRow));
    controls->addWidget(m_height);
    controls->addWidget(R::unit(QStringLiteral("mm"), m_customRow));
    col->addWidget(m_customRow);

    // Three digits allow values up to 999; typing "1200" leaves "120". A cleared field passes an
    // empty string to the controller.
    R::digitsOnly(m_width, 3, [this](const QString& t) { m_controller->setWidthText(t); });
    R::digitsOnly(m_height, 3, [this](const QString& t) { m_controller->setHeightText(t); });
    // A press on the mode already chosen changes no state, so the buttons are set again here
    // (a checkable button would otherwise show itself unchosen).
    connect(m_presetMode, &QPushButton::clicked, this, [this] {
        m_controller->setModel(0);
        refresh();
    });
    connect(m_customMode, &QPushButton::clicked, this, [this] {
        m_controller->setModel(1);
        refresh();
    });
    // activated is emitted only when the user picks an entry, not when refresh() sets the index.
    // The entry's text is passed on, so the order of the list does not matter to the controller.
    connect(m_presets, &QComboBox::activated, this, [this](int i) { m_controller->choosePreset(m_presets->itemText(i)); });

    LabelTemplateEditorState& s = m_controller->state;
    s.model.listen(this, [this] { refresh(); });
    s.presetSize.listen(this, [this] { refresh(); });
    // The width and height texts are not among the state values listened to above, so changes to
    // them need this signal.
    connect(m_controller, &LabelTemplateEditorController::textsChanged, this, [this] { refresh(); });
    // Brings the controls in line with the controller at the start; without it neither mode would
    // look chosen and both rows would show.
    refresh();
}

// Model 0 means presets, and any other value shows the custom row. Safe to repeat: with unchanged
// state it leaves the controls as they are.
void PaperSizePanel::refresh()
{
    const bool preset = m_controller->state.model.get() == 0;
    m_presetMode->setChecked(preset);
    m_customMode->setChecked(!preset);
    m_presetRow->setVisible(preset);
    m_customRow->setVisible(!preset);
    {
        const QSignalBlocker quiet(m_presets);
        // A size that is not in the list makes findText return -1, which clears the choice and
        // shows the hint.
        m_presets->setCurrentIndex(m_presets->findText(m_controller->state.presetSize.get()));
    }
    // A field is written only if its text differs, because setText moves the cursor to the end:
    // someone correcting the middle digit of "120" would otherwise be thrown to the end after each
    // key.
    for (auto [field, text] : {std::pair{m_width, m_controller->widthController}, std::pair{m_height, m_controller->heightController}})
        if (field->text() != text) {
            const QSignalBlocker quiet(field);
            field->setText(text);
        }
}
