/*
 * Builds the form for a new article, fills it from a goods library record and stores it through
 * the main controller. Unit and category live in m_unitName and m_categoryId; the two drop-downs
 * only mirror them and are rebuilt by the refresh methods after a change in code. Hardware keys go
 * to onKey while the dialog is open, and a completed code leads to lookUp. Both save buttons run
 * save, which wraps saveGoods. The lookups and saves are coroutines that can outlast the dialog,
 * so they test a QPointer before touching members again.
 */
#include "components/goods/add_goods_dialog.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/goods_dialog_fields.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_form_check.h"
#include "utils/async_utils.h"
#include "utils/pinyin_initials.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The hint shows while the current index is -1, which the refresh methods set when nothing is
// chosen.
QComboBox* chooser(const QString& name, const QString& hint, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setPlaceholderText(hint);
    c->setFixedHeight(Scale::hi(64));
    c->setStyleSheet(QStringLiteral("QComboBox { font-size: %1px; padding: 0 %2px; }").arg(int(Scale::sp(24))).arg(Scale::wi(12)));
    return c;
}

QPushButton* kind(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(160), Scale::hi(60));
    return b;
}

// Gives a whole number a decimal part, so that "12" becomes "12.0"; a text that already has a
// point stays as it is.
QString withDecimal(double v)
{
    const QString t = Utils::endInteger(v, 6);
    return t.contains(QLatin1Char('.')) ? t : t + QStringLiteral(".0");
}
} // namespace

// Widgets come first, then the starting values, then the refreshes that show them. The controller
// may be null; the form still opens then, with an empty category list and no way to store.
AddGoodsDialog::AddGoodsDialog(std::optional<GoodsInfoEntity> library, QWidget* parent) : QWidget(parent), m_main(MainController::find())
{
    setObjectName(QStringLiteral("addGoodsDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(1000), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("新建商品"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* form = new QVBoxLayout();
    const int pad = Scale::wi(36);
    form->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(16));
    form->setSpacing(Scale::hi(22));

    auto* kinds = new QHBoxLayout();
    kinds->setSpacing(0);
    m_normal = kind(QStringLiteral("普通"), box);
    m_normal->setObjectName(QStringLiteral("kindNormal"));
    m_weighed = kind(QStringLiteral("称重"), box);
    m_weighed->setObjectName(QStringLiteral("kindWeighed"));
    connect(m_normal, &QPushButton::clicked, this, [this] { setWeighed(false); });
    connect(m_weighed, &QPushButton::clicked, this, [this] { setWeighed(true); });
    kinds->addWidget(m_normal);
    kinds->addWidget(m_weighed);
    kinds->addStretch(1);
    auto* kindCol = new QVBoxLayout();
    auto* kindLabel = new QLabel(QStringLiteral("销售单位"), box);
    kindLabel->setFont(MyThemeData::font(Scale::sp(24)));
    kindCol->addWidget(kindLabel);
    kindCol->addLayout(kinds);
    form->addLayout(kindCol);

    m_name = GoodsDialogFields::field(box, QStringLiteral("name"), QStringLiteral("请输入商品名称"));
    form->addLayout(GoodsDialogFields::captioned(QStringLiteral("商品名称"), m_name, true));

    m_price = GoodsDialogFields::field(box, QStringLiteral("salePrice"), QStringLiteral("请输入零售价"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_chip = new QPushButton(box);
    m_chip->setObjectName(QStringLiteral("suggestion"));
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setFocusPolicy(Qt::NoFocus);
    m_chip->setIcon(QIcon(Utils::cashFontIcon(0xE6E3, QColor(0xFF187EAD), Scale::w(22))));
    m_chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #187EAD; border-radius: %1px; color: #187EAD; background: #EAF4F9; font-size: %2px; padding: 0 %3px; }")
                              .arg(Scale::hi(28))
                              .arg(int(Scale::sp(22)))
                              .arg(Scale::wi(14)));
    m_chip->setFixedHeight(Scale::hi(56));
    // Only a tap takes over the suggestion; until then the price field stays as the user left it.
    connect(m_chip, &QPushButton::clicked, this, [this] { m_price->setText(Utils::endInteger(m_suggested)); });
    auto* priceRow = new QHBoxLayout();
    priceRow->addLayout(GoodsDialogFields::captioned(QStringLiteral("零售价"), m_price, true), 1);
    auto* chipCol = new QVBoxLayout();
    chipCol->addStretch(1);
    chipCol->addWidget(m_chip);
    priceRow->addLayout(chipCol);
    form->addLayout(priceRow);

    m_barCode = GoodsDialogFields::field(box, QStringLiteral("barCode"), QStringLiteral("请输入条形码"));
    m_cost = GoodsDialogFields::field(box, QStringLiteral("costPrice"), QStringLiteral("请输入成本价"));
    auto* codeRow = new QHBoxLayout();
    codeRow->setSpacing(Scale::wi(20));
    codeRow->addLayout(GoodsDialogFields::captioned(QStringLiteral("条形码"), m_barCode, true), 1);
    codeRow->addLayout(GoodsDialogFields::captioned(QStringLiteral("成本价"), m_cost), 1);
    form->addLayout(codeRow);

    m_unit = chooser(QStringLiteral("unit"), QStringLiteral("请选择单位"), box);
    m_category = chooser(QStringLiteral("category"), QStringLiteral("请选择类别"), box);
    // activated fires on a user's choice only, so refilling the boxes in code cannot overwrite the
    // stored unit or category.
    connect(m_unit, &QComboBox::activated, this, [this](int i) { m_unitName = m_unit->itemData(i).toString(); });
    connect(m_category, &QComboBox::activated, this, [this](int i) { m_categoryId = m_category->itemData(i).toString(); });
    auto* chooseRow = new QHBoxLayout();
    chooseRow->setSpacing(Scale::wi(20));
    chooseRow->addLayout(GoodsDialogFields::captioned(QStringLiteral("单位"), m_unit), 1);
    chooseRow->addLayout(GoodsDialogFields::captioned(QStringLiteral("类别"), m_category), 1);
    form->addLayout(chooseRow);
    form->addStretch(1);
    box->body()->addLayout(form, 1);

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(pad, 0, pad, pad);
    footer->setSpacing(Scale::wi(20));
    m_saveNext = new QPushButton(QStringLiteral("保存并继续添加"), box);
    m_saveNext->setObjectName(QStringLiteral("saveNext"));
    m_save = new QPushButton(QStringLiteral("保存"), box);
    m_save->setObjectName(QStringLiteral("save"));
    // Without a focus policy a click leaves the keyboard focus in the field being edited.
    for (QPushButton* b : {m_saveNext, m_save}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(80));
        footer->addWidget(b, 1);
    }
    const QString sheet = QStringLiteral("QPushButton { border: 1px solid #187EAD; border-radius: %1px; font-size: %2px; background: %3; color: %4; }"
                                         "QPushButton:disabled { border-color: #9CC7DB; color: #9CC7DB; }");
    m_saveNext->setStyleSheet(sheet.arg(Scale::wi(8)).arg(int(Scale::sp(28))).arg(QStringLiteral("white"), QStringLiteral("#187EAD")));
    m_save->setStyleSheet(sheet.arg(Scale::wi(8)).arg(int(Scale::sp(28))).arg(QStringLiteral("#187EAD"), QStringLiteral("white")));
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(save(false), "quick goods save"); });
    connect(m_saveNext, &QPushButton::clicked, this, [this] { spawn(save(true), "quick goods save"); });
    box->body()->addLayout(footer);

    // The first top-level category is the starting choice. It has to be set before
    // refreshCategories, which looks the id up among the items.
    if (m_main && !m_main->state.categoryList.get().empty())
        m_categoryId = m_main->state.categoryList.get().front().id;
    if (library)
        fillFrom(*library);
    setWeighed(false);
    refreshUnits();
    refreshCategories();
    // A suggestion of 0 means there is none, and the chip stays hidden.
    m_chip->setVisible(m_suggested > 0);
    m_chip->setText(QStringLiteral("建议零售价") + Utils::endInteger(m_suggested));

    // Keys while the dialog is open; the screen's handler comes back when it closes.
    if (auto* hub = KeyboardService::to()) {
        // The handler in place is kept and put back by the destructor, so dialogs that both do
        // this have to close in the reverse order of opening. The QPointer makes the lambda do
        // nothing if it is called once the dialog is gone.
        m_previousHandler = hub->singleHandler();
        QPointer<AddGoodsDialog> self(this);
        hub->setSingleHandler([self](const KeyEvent& e) {
            if (self)
                self->onKey(e);
        });
    }
}

AddGoodsDialog::~AddGoodsDialog()
{
    if (auto* hub = KeyboardService::to())
        hub->setSingleHandler(m_previousHandler);
}

// Finds a field by its object name; any name but the four given in the constructor yields null.
QLineEdit* AddGoodsDialog::field(const QString& name) const
{
    for (QLineEdit* f : {m_name, m_price, m_barCode, m_cost})
        if (f->objectName() == name)
            return f;
    return nullptr;
}

// Takes name, unit and the first SKU's bar code from the library. Its sale price becomes only the
// suggestion, unlike in lookUp, which writes the price field itself. A record without SKUs leaves
// the suggestion at 0 and the bar code empty.
void AddGoodsDialog::fillFrom(const GoodsInfoEntity& library)
{
    m_name->setText(library.name);
    if (m_main)
        m_unitName = QuickGoodsEntry::unitFor(m_main->goodsUnitList, library.unitName);
    if (!library.skuList.empty()) {
        m_suggested = library.skuList.front().salePrice.value_or(0);
        m_barCode->setText(library.skuList.front().barCode.value_or(QString()));
    }
}

// Weighed goods are sold by the kilogram, so switching to them replaces the unit; switching to
// normal leaves m_unitName alone. The two buttons swap style sheets to show which kind is active.
void AddGoodsDialog::setWeighed(bool on)
{
    m_isWeighed = on;
    if (on)
        m_unitName = QStringLiteral("千克");
    const QString chosen = QStringLiteral("QPushButton { border: 1px solid #187EAD; background: #187EAD; color: white; font-size: %1px; }");
    const QString other = QStringLiteral("QPushButton { border: 1px solid #187EAD; background: white; color: #187EAD; font-size: %1px; }");
    m_normal->setStyleSheet((on ? other : chosen).arg(int(Scale::sp(24))));
    m_weighed->setStyleSheet((on ? chosen : other).arg(int(Scale::sp(24))));
    refreshUnits();
}

// Rebuilds the list from the controller's units and then selects m_unitName again. It must run
// after each change of that member made in code, or the box shows a stale unit.
void AddGoodsDialog::refreshUnits()
{
    m_unit->clear();
    if (m_main)
        for (const UnitInfoEntity& u : m_main->goodsUnitList)
            m_unit->addItem(u.name.value_or(QString()), u.name.value_or(QString()));
    // A unit the table lacks ("千克" for weighed goods) still shows as chosen.
    if (!m_unitName.isEmpty() && m_unit->findData(m_unitName) < 0)
        m_unit->addItem(m_unitName, m_unitName);
    // -1 brings back the hint when no unit is set.
    m_unit->setCurrentIndex(m_unitName.isEmpty() ? -1 : m_unit->findData(m_unitName));
}

// Lists each top-level category followed by its subcategories, these written as "parent · child".
// The item data is the category's own id, so a subcategory is stored by its id alone and saveGoods
// finds the parent later. An id missing from the list leaves the box unchosen.
void AddGoodsDialog::refreshCategories()
{
    m_category->clear();
    if (!m_main)
        return;
    for (const GoodsCategoryInfoEntity& p : m_main->state.categoryList.get()) {
        m_category->addItem(p.name, p.id);
        for (const GoodsCategoryInfoEntity& c : m_main->subCategoryMap.value(p.id))
            m_category->addItem(p.name + QStringLiteral(" · ") + c.name, c.id);
    }
    m_category->setCurrentIndex(m_categoryId.isEmpty() ? -1 : m_category->findData(m_categoryId));
}

// Handles Escape and the deleting keys first, then lets m_entry gather the keys into a code. A
// deleting key is also passed on to m_entry, as that branch does not return.
void AddGoodsDialog::onKey(const KeyEvent& e)
{
    if (e.isDown() && e.key == Qt::Key_Escape) {
        DialogHost::cancel(this);
        return;
    }
    if (e.isDown() && (e.key == Qt::Key_Backspace || e.key == Qt::Key_Delete)) {
        // The bar code's last character, unless the key is a field's own: a field being typed in
        // takes it itself (the bar code field one character, never two; the name never the code's).
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Focus in a line edit outside this dialog counts as no field being typed in. Chopping an
        // empty text changes nothing.
        if (!focused || !isAncestorOf(focused)) {
            QString t = m_barCode->text();
            t.chop(1);
            m_barCode->setText(t);
        }
    }
    // The time goes along with each key. No value means that no code is complete yet, an empty one
    // that Enter came without a code.
    const std::optional<QString> code = m_entry.key(e, Clock::current().nowMs());
    if (!code)
        return;
    if (code->isEmpty()) {
        // Enter without a code: refused ("条码不能为空"), and the bar code field is emptied.
        m_barCode->clear();
        spawn(lookUp(QString()), "goods library");
        return;
    }
    // The scanner typed into whichever field had the focus: its digits are the bar code's.
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()); focused && focused != m_barCode && focused->text().endsWith(*code))
        focused->setText(focused->text().chopped(code->size()));
    m_barCode->setText(*code);
    spawn(lookUp(*code), "goods library");
}

// Looks the code up and writes name, price and unit over what the form holds. When nothing is
// found the fields stay as they are. The code is taken by value, so the coroutine keeps its own
// copy across the wait.
QCoro::Task<void> AddGoodsDialog::lookUp(QString code)
{
    QPointer<AddGoodsDialog> self(this);
    if (!m_main)
        co_return;
    auto find = m_main->getGoodsInfoByCode(code);
    const std::optional<GoodsInfoEntity> library = co_await std::move(find);
    // The dialog may have been closed during the wait; no member may be used before this test.
    if (!self || !library)
        co_return;
    m_name->setText(library->name);
    // A record without a SKU or without a price empties the field, so that no price from an
    // earlier scan stays beside the new name.
    m_price->setText(library->skuList.empty() || !library->skuList.front().salePrice ? QString() : withDecimal(*library->skuList.front().salePrice));
    // With no units loaded there is nothing to match against, and the unit chosen so far is kept.
    if (!m_main->goodsUnitList.empty())
        m_unitName = QuickGoodsEntry::unitFor(m_main->goodsUnitList, library->unitName);
    refreshUnits();
}

// Builds the record, checks the form and stores it. The result is false if the dialog closed
// during the category read, a field is at fault, there is no controller, or the store itself
// reports false. After a fault the form is left as typed, so the user can correct it.
QCoro::Task<bool> AddGoodsDialog::saveGoods()
{
    QPointer<AddGoodsDialog> self(this);
    GoodsInfoEntity g;
    g.id = Utils::uuid();
    g.spuCode = QStringLiteral("C") + Utils::randomBit(6);
    g.name = GoodsFormCheck::clean(m_name->text());
    if (m_main) {
        auto read = m_main->getCategoryInfoById(m_categoryId);
        const std::optional<GoodsCategoryInfoEntity> c = co_await std::move(read);
        // The form's widgets are read further down, so the coroutine has to stop here if they are
        // gone.
        if (!self)
            co_return false;
        if (c)
            g.categoryId = c->pid.isEmpty() ? c->id : c->pid + QLatin1Char('.') + c->id;
    }
    g.typeEnum = m_isWeighed ? QStringLiteral("weight") : QStringLiteral("normal");
    g.unitName = m_unitName;
    g.enableLabel = g.isStock = g.isShowMall = g.isShowCash = g.status = 1;
    // Name, pinyin initials and code are joined with bars into one search text.
    g.searchWord = g.name + QLatin1Char('|') + PinyinInitials::of(g.name) + QLatin1Char('|') + g.spuCode;
    GoodsFormFields f;
    f.spuCode = g.spuCode;
    f.name = g.name;
    f.categoryId = g.categoryId;
    f.unitName = g.unitName;
    f.barCode = m_barCode->text();
    f.salePrice = m_price->text();
    f.costPrice = m_cost->text();
    // An empty answer means the fields pass; any other text is the message for the user.
    const QString fault = GoodsFormCheck::fieldFault(f);
    if (!fault.isEmpty()) {
        ToastUtils::toastInfo(fault);
        co_return false;
    }
    GoodsInfoSkuList sku;
    // The single SKU shares the id of its product.
    sku.id = g.id;
    sku.productId = g.id;
    sku.barCode = GoodsFormCheck::clean(f.barCode);
    // A price that cannot be read as a number is stored as 0.
    sku.costPrice = GoodsFormCheck::price(f.costPrice).value_or(0.0);
    sku.salePrice = GoodsFormCheck::price(f.salePrice).value_or(0.0);
    g.skuList = {sku};
    // The dereference is valid because salePrice was given a value just above; with one SKU its
    // price is also the lowest.
    g.lowPrice = *sku.salePrice;
    if (!m_main)
        co_return false;
    auto store = m_main->saveGoods(g);
    co_return co_await std::move(store);
}

// Runs saveGoods once and then closes the dialog or empties it for the next article. A failed save
// only enables the buttons again, so the input can be corrected and sent once more.
QCoro::Task<void> AddGoodsDialog::save(bool next)
{
    // One save at a time.
    if (m_saving)
        co_return;
    // The flag is set before the first wait, so a second call that arrives while the save is
    // pending returns at once.
    m_saving = true;
    m_save->setEnabled(false);
    m_saveNext->setEnabled(false);
    QPointer<AddGoodsDialog> self(this);
    auto run = saveGoods();
    const bool saved = co_await std::move(run);
    // saveGoods also returns false when the dialog was closed meanwhile, so this test has to come
    // before the buttons are touched.
    if (!self)
        co_return;
    m_saving = false;
    m_save->setEnabled(true);
    m_saveNext->setEnabled(true);
    if (!saved)
        co_return;
    if (!next) {
        // finish closes the dialog with true as its result, so nothing of it is used afterwards.
        DialogHost::finish(this, true);
        co_return;
    }
    // setWeighed(false) keeps the unit, so "千克" would carry over to the next article if m_unitName
    // were not cleared after it. The refreshes come last and put both boxes back on their hints.
    setWeighed(false);
    m_unitName.clear();
    m_categoryId.clear();
    for (QLineEdit* f : {m_name, m_price, m_barCode, m_cost})
        f->clear();
    refreshUnits();
    refreshCategories();
}

// Returns once the dialog has closed; whether something was saved is not passed on to the caller.
QCoro::Task<void> addGoodsDialog(QWidget* context, std::optional<GoodsInfoEntity> library)
{
    auto shown = DialogHost::show<bool>(context, new AddGoodsDialog(std::move(library)));
    co_await std::move(shown);
}
