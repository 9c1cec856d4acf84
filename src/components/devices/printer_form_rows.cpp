/*
 * Makes the rows of a printer form once, from the row list of the form's kind, and afterwards only
 * changes what they show. Data runs in a circle: a choice or keystroke goes to the form, a change
 * of the form's state reaches the listeners set in the constructor, and these write the values
 * back into the controls. The controls report through activated and textEdited, which fire for the
 * user and not for values set in code, so the circle ends there. Templates and categories are
 * picked in coroutines that may outlast the page.
 */
#include "components/devices/printer_form_rows.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/goods/select_category_dialog.h"
#include "components/devices/right_aligned_choice_box.h"
#include "components/shared/text_label.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using R = PrinterRow;

// Gives bare declarations without a selector, so a caller has to put them between the braces of
// its own rule.
QString controlStyle()
{
    return QStringLiteral("font-size: %1px; color: #333333; background: transparent;").arg(int(Scale::sp(24)));
}

// Leaves the choice empty; the caller adds the items, each with its stored value as item data,
// because showIndexOf searches by that data and not by the shown text.
QComboBox* chooser(const QString& name, const QString& hint, QWidget* parent)
{
    auto* c = new RightAlignedChoiceBox(parent);
    c->setObjectName(name);
    c->setPlaceholderText(hint);
    c->setFocusPolicy(Qt::NoFocus);
    c->setMinimumWidth(Scale::wi(260));
    c->setMaxVisibleItems(8);
    // The first arg puts the whole style text at %1 and the second fills %2. This order works
    // because controlStyle() has already filled its own %1 and leaves no marker behind.
    c->setStyleSheet(QStringLiteral("QComboBox { border: none; %1 padding-right: %2px; }").arg(controlStyle()).arg(Scale::wi(8)) +
                     RightAlignedChoiceBox::arrowRules(Scale::wi(40)));
    return c;
}

QLineEdit* input(const QString& name, const QString& hint, QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setPlaceholderText(hint);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setMinimumWidth(Scale::wi(360));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: none; %1 }").arg(controlStyle()));
    return f;
}

// These names serve twice: as they are for the control, and with "Row" added for the box around
// it, for example "width" inside "widthRow".
QString objectNameOf(PrinterRow r)
{
    switch (r) {
    case R::template_: return QStringLiteral("template");
    case R::width: return QStringLiteral("width");
    case R::connection: return QStringLiteral("connection");
    case R::address: return QStringLiteral("address");
    case R::port: return QStringLiteral("port");
    case R::usbPrinter: return QStringLiteral("usbPrinter");
    case R::name: return QStringLiteral("name");
    case R::printerNum: return QStringLiteral("printerNum");
    case R::model: return QStringLiteral("model");
    case R::printSubOrder: return QStringLiteral("printSubOrder");
    case R::autoCut: return QStringLiteral("autoCut");
    case R::beep: return QStringLiteral("beep");
    case R::printModel: return QStringLiteral("printModel");
    case R::feed: return QStringLiteral("feed");
    case R::fontSize: return QStringLiteral("fontSize");
    case R::range: return QStringLiteral("range");
    case R::categories: return QStringLiteral("categories");
    }
    return {};
}

// Selects the item whose data equals the value. With the items "network" and "usb", the value
// "usb" gives index 1, and a value that is not in the list gives -1.
void showIndexOf(QComboBox* c, const QString& value)
{
    const int i = c->findData(value);
    if (c->currentIndex() != i)
        c->setCurrentIndex(i); // -1 shows the hint
}

// Writes only when the texts differ, since setText would move the cursor to the end while the user
// is typing in the middle. A kind without the row passes null, which does nothing.
void follow(QLineEdit* f, const QString& text)
{
    if (f && f->text() != text)
        f->setText(text);
}

// The type is taken by value and the form as a QPointer because both are used by a coroutine that
// waits while the list page is open. If the form is gone by then, the answer is dropped; otherwise
// it is passed on unexamined, so takeTemplate also gets an empty one.
QCoro::Task<void> chooseTemplate(QPointer<PrinterSetupForm> form, QString type)
{
    Navigator* nav = Navigator::find();
    if (!nav)
        co_return;
    auto wait = nav->pushForResult(QStringLiteral("/label-template/list"), type);
    const QVariant answer = co_await std::move(wait);
    if (form)
        form->takeTemplate(answer);
}

// The form is tested twice: before its selection is read for the dialog, and again after the wait,
// during which it may have been deleted. A dialog that ends without a result leaves the earlier
// selection in place.
QCoro::Task<void> chooseCategories(QPointer<QWidget> context, QPointer<PrinterSetupForm> form)
{
    if (!form)
        co_return;
    auto pick = selectCategoryDialog(context, form->state.selectedCategories.get());
    auto chosen = co_await std::move(pick);
    if (form && chosen)
        form->setCategories(std::move(*chosen));
}
} // namespace

// The form must not be null and has to outlive the rows' signals, since the lambdas use the plain
// pointer unchecked. The rows are made before the listeners are set, because the listeners look
// the controls up in the maps.
PrinterFormRows::PrinterFormRows(PrinterSetupForm* form, QWidget* parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("printerForm"));
    m_column = new QVBoxLayout(this);
    const int pad = Scale::wi(24);
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(Scale::hi(16));
    // The kind's list decides the order on screen. Categories are built apart because their box
    // has no fixed height.
    for (PrinterRow r : form->spec().rows) {
        QWidget* w = r == R::categories ? categoriesRow() : makeRow(r);
        m_rows.insert(r, w);
        m_column->addWidget(w);
    }
    m_column->addStretch(1);

    PrinterSetupState& s = form->state;
    s.deviceInfo.listen(this, [this] { sync(); });
    s.printerConfig.listen(this, [this] { sync(); });
    s.selectedCategories.listen(this, [this] { sync(); });
    // The three typed texts have listeners of their own that touch one field each, so sync leaves
    // the text fields alone.
    s.addressText.listen(this, [this] { follow(field(R::address), m_form->state.addressText.get()); });
    s.portText.listen(this, [this] { follow(field(R::port), m_form->state.portText.get()); });
    s.nameText.listen(this, [this] { follow(field(R::name), m_form->state.nameText.get()); });
    // Without a controller there is no printer list to follow, and the USB choice keeps the hint
    // it was made with.
    if (DeviceManageController* c = form->controller()) {
        c->state.usbPrinterList.listen(this, [this] { syncPrinters(); });
        c->state.usbPrinterNote.listen(this, [this] { syncPrinters(); });
    }
    // Brings the new rows to the state the form already has; from here on the listeners repeat the
    // same two calls.
    syncPrinters();
    sync();
}

// The border rule is tied to the box's object name so that it does not spread to the label and
// control inside. WA_StyledBackground is needed for a plain QWidget to draw the border from its
// style sheet.
QWidget* PrinterFormRows::frame(PrinterRow r)
{
    auto* w = new QWidget(this);
    w->setObjectName(objectNameOf(r) + QStringLiteral("Row"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #DCDFE6; border-radius: %2px; background: white; }")
                         .arg(w->objectName())
                         .arg(Scale::wi(8)));
    w->setFixedHeight(Scale::hi(80));
    return w;
}

// Takes over the control: it becomes a child of the box and is deleted with it. The stretch
// between label and control keeps the control at the right edge.
QWidget* PrinterFormRows::box(PrinterRow r, QWidget* control)
{
    QWidget* w = frame(r);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    row->setSpacing(Scale::wi(16));
    row->addWidget(textLabel(PrinterKindSpec::labelOf(r, m_form->kind()), w, 24, QStringLiteral("#333333")));
    row->addStretch(1);
    control->setParent(w);
    row->addWidget(control);
    return w;
}

QWidget* PrinterFormRows::templateRow()
{
    // The whole row is the button, its label drawn on it: a tap on the label opens the list too.
    QWidget* w = frame(R::template_);
    auto* fill = new QHBoxLayout(w);
    // One pixel stays free on each side so that the button does not cover the box's border. The
    // button's padding and the label's margin are therefore one less: 1 + (wi(24) - 1) = wi(24),
    // in line with the other rows.
    fill->setContentsMargins(1, 1, 1, 1);
    // Made without text; sync puts in the template's name or the hint.
    m_template = new QPushButton(w);
    m_template->setObjectName(QStringLiteral("template"));
    m_template->setFocusPolicy(Qt::NoFocus);
    m_template->setCursor(Qt::PointingHandCursor);
    m_template->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_template->setStyleSheet(QStringLiteral("QPushButton { border: none; %1 text-align: right; padding: 0 %2px; }")
                                  .arg(controlStyle())
                                  .arg(Scale::wi(24) - 1));
    auto* inside = new QHBoxLayout(m_template);
    inside->setContentsMargins(Scale::wi(24) - 1, 0, Scale::wi(24) - 1, 0);
    QLabel* label = textLabel(PrinterKindSpec::labelOf(R::template_, m_form->kind()), m_template, 24, QStringLiteral("#333333"));
    label->setObjectName(QStringLiteral("templateLabel"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(label);
    inside->addStretch(1);
    fill->addWidget(m_template);
    connect(m_template, &QPushButton::clicked, this, [this] { openTemplates(); });
    return w;
}

// Choices described by the kind's spec are handled first, and the switch deals with what is left.
// Each control must be entered in m_combos or m_fields under its row, or be kept in its own
// member, because sync, syncPrinters and the text listeners find it only there.
QWidget* PrinterFormRows::makeRow(PrinterRow r)
{
    PrinterSetupForm* form = m_form;
    const PrinterKindSpec& spec = form->spec();
    if (PrinterKindSpec::isChoice(r)) {
        const PrinterChoiceRow def = spec.choiceRow(r);
        QComboBox* c = chooser(objectNameOf(r), def.hint, this);
        for (const PrinterChoice& ch : def.choices)
            c->addItem(ch.shown, ch.value);
        connect(c, &QComboBox::activated, this, [form, c, r](int i) { form->choose(r, c->itemData(i).toString()); });
        m_combos.insert(r, c);
        return box(r, c);
    }
    switch (r) {
    case R::connection: {
        // A changeable connection gets a drop-down in m_combos, a fixed one only a text in
        // m_connectionText. Just one of the two exists, and sync serves whichever it finds.
        if (form->connectionChangeable()) {
            QComboBox* c = chooser(objectNameOf(r), spec.connectionHint, this);
            // The literals are the item data that sync compares with the device's connectionType,
            // so they must match the stored spelling; the user sees the enum's description.
            for (const char* t : {"network", "usb"})
                c->addItem(Utils::getEnumDesc<ConnectType>(QString::fromLatin1(t)).value_or(QString()), QString::fromLatin1(t));
            connect(c, &QComboBox::activated, this, [form, c](int i) { form->chooseConnection(c->itemData(i).toString()); });
            m_combos.insert(r, c);
            return box(r, c);
        }
        m_connectionText = textLabel(QString(), this, 24, QStringLiteral("#333333"));
        m_connectionText->setObjectName(QStringLiteral("connection"));
        return box(r, m_connectionText);
    }
    case R::address:
    case R::port:
    case R::name: {
        const QString hint = r == R::address ? QStringLiteral("请输入IP地址") : r == R::port ? QStringLiteral("请输入端口号") : QStringLiteral("请输入设备名称");
        QLineEdit* f = input(objectNameOf(r), hint, this);
        if (r == R::address) {
            f->setText(form->state.addressText.get());
            // textEdited, unlike textChanged, stays silent on setText, so a text written by follow
            // does not come back to the form as if it had been typed.
            connect(f, &QLineEdit::textEdited, this, [form](const QString& t) { form->typeAddress(t); });
        } else if (r == R::port) {
            f->setText(form->state.portText.get());
            connect(f, &QLineEdit::textEdited, this, [form](const QString& t) { form->typePort(t); });
        } else {
            f->setText(form->state.nameText.get());
            connect(f, &QLineEdit::textEdited, this, [form](const QString& t) { form->typeName(t); });
        }
        m_fields.insert(r, f);
        return box(r, f);
    }
    case R::usbPrinter: {
        QComboBox* c = chooser(objectNameOf(r), QStringLiteral("请选择打印设备"), this);
        c->setMinimumWidth(Scale::wi(360));
        // Keeps the width independent of the items, so a long printer name does not widen the row;
        // the box shortens it when painting.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(c, &QComboBox::activated, this, [form, c](int i) { form->choosePrinter(c->itemData(i).toString()); });
        m_combos.insert(r, c);
        return box(r, c);
    }
    case R::template_:
        return templateRow();
    // A row with no control of its own still gets its labelled box, so m_rows holds a widget for
    // it.
    default:
        return box(r, new QWidget(this));
    }
}

// Does not use frame(), whose fixed height would cut off a long list of names. The divider and the
// names are made here without content, and sync shows them once a category is chosen.
QWidget* PrinterFormRows::categoriesRow()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("categoriesRow"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#categoriesRow { border: 1px solid #DCDFE6; border-radius: %1px; background: white; }").arg(Scale::wi(8)));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(16));
    col->setSpacing(Scale::hi(12));
    auto* head = new QHBoxLayout();
    head->addWidget(textLabel(PrinterKindSpec::labelOf(R::categories, m_form->kind()), w, 24, QStringLiteral("#333333")));
    head->addStretch(1);
    m_categoryLink = new QPushButton(QStringLiteral("编辑分类"), w);
    m_categoryLink->setObjectName(QStringLiteral("editCategories"));
    m_categoryLink->setFocusPolicy(Qt::NoFocus);
    m_categoryLink->setCursor(Qt::PointingHandCursor);
    m_categoryLink->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #187EAD; font-size: %1px; }").arg(int(Scale::sp(24))));
    connect(m_categoryLink, &QPushButton::clicked, this, [this] { openCategories(); });
    head->addWidget(m_categoryLink);
    col->addLayout(head);
    m_categoryDivider = new QWidget(w);
    m_categoryDivider->setFixedHeight(1);
    m_categoryDivider->setAttribute(Qt::WA_StyledBackground);
    m_categoryDivider->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    col->addWidget(m_categoryDivider);
    m_categoryNames = textLabel(QString(), w, 20, QStringLiteral("#909399"));
    m_categoryNames->setObjectName(QStringLiteral("categoryNames"));
    m_categoryNames->setWordWrap(true);
    col->addWidget(m_categoryNames);
    return w;
}

// Refills the installed printers and then selects again, because clear() drops the selection. The
// device's address is matched against the printer names: with "A" and "B" listed and the address
// "B", index 1 is chosen; once "B" is no longer listed, the hint returns. The address itself is
// not changed here.
void PrinterFormRows::syncPrinters()
{
    QComboBox* c = combo(R::usbPrinter);
    DeviceManageController* controller = m_form->controller();
    if (!c || !controller)
        return;
    c->clear();
    for (const QString& name : controller->state.usbPrinterList.get())
        c->addItem(name, name);
    // An empty choice says why it is empty instead of asking for a choice it does not offer.
    const QString note = controller->state.usbPrinterNote.get();
    c->setPlaceholderText(c->count() == 0 && !note.isEmpty() ? note : QStringLiteral("请选择打印设备"));
    showIndexOf(c, m_form->state.deviceInfo.get().address.value_or(QString()));
}

// Safe to repeat at will: it reads the whole state afresh and writes it to the controls, whichever
// of the three listeners called.
void PrinterFormRows::sync()
{
    const DeviceInfoEntity& d = m_form->state.deviceInfo.get();
    const PrinterDeviceInfoEntity& s = m_form->state.printerConfig.get();
    // Rows are hidden rather than removed when the connection type does not use them, so their
    // controls keep their contents.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it.value()->setVisible(PrinterKindSpec::shows(it.key(), d.connectionType));
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it) {
        if (it.key() == R::connection)
            showIndexOf(it.value(), d.connectionType);
        else if (it.key() == R::usbPrinter)
            showIndexOf(it.value(), d.address.value_or(QString()));
        else
            showIndexOf(it.value(), PrinterKindSpec::valueOf(s, it.key()));
    }
    if (m_connectionText)
        m_connectionText->setText(Utils::getEnumDesc<ConnectType>(d.connectionType).value_or(QString()));
    if (m_template)
        m_template->setText(s.template_ ? *s.template_ : QStringLiteral("请选择模板"));
    if (m_categoryNames) {
        // Each name is followed by the mark, the last one too, so two categories A and B give
        // "A、B、". The text is thus empty exactly when no category is chosen, which decides whether
        // names and divider show.
        QString names;
        for (const GoodsCategoryInfoEntity& c : m_form->state.selectedCategories.get())
            names += c.name + QStringLiteral("、");
        m_categoryNames->setText(names);
        m_categoryNames->setVisible(!names.isEmpty());
        m_categoryDivider->setVisible(!names.isEmpty());
    }
}

// Walks the kind's list because m_rows is sorted by key and not by place on screen. isHidden()
// asks only about the row itself, so the answer also holds before the page is shown, when
// isVisible() would be false throughout.
QStringList PrinterFormRows::shownLabels() const
{
    QStringList out;
    for (PrinterRow r : m_form->spec().rows)
        if (QWidget* w = row(r); w && !w->isHidden())
            out << PrinterKindSpec::labelOf(r, m_form->kind());
    return out;
}

void PrinterFormRows::openTemplates() { spawn(chooseTemplate(m_form, m_form->spec().templateType), "label template choice"); }

// Both pointers turn into QPointers on the way in, so the coroutine can tell after its wait
// whether the form still exists.
void PrinterFormRows::openCategories() { spawn(chooseCategories(this, m_form), "kitchen printer categories"); }
