/*
 * Lays out the goods form and ties its inputs to the observable state held by the controller.
 * Typed text and switches write into that state, while type, category, bar code and new entries go
 * through the controller's methods. Changes come back through notifiers: each line field follows
 * its own observable, and refreshChoosers and refreshSwitches redraw the rest. The line fields and
 * handlers refer to the controller and its state directly, so the controller has to stay alive as
 * long as the form is used.
 */
#include "components/goods/goods_form_widget.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/add_goods_unit_dialog.h"
#include "components/goods/goods_category_dialog.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/toggles/check_select_box.h"
#include "components/shared/table_input_box.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// A solid button is filled with the primary colour, the other kind is only outlined in it. The
// last arg call fills %4 and %5 together.
QPushButton* sideButton(const QString& text, const QString& name, bool solid, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // A click on the button doesn't take the focus away from the field being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scale::hi(64));
    b->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px; border: 1px solid #187EAD; border-radius: %2px; padding: 0 %3px; background: %4; color: %5; }")
                         .arg(int(Scale::sp(24)))
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(16))
                         .arg(solid ? QStringLiteral("#187EAD") : QStringLiteral("white"), solid ? QStringLiteral("white") : QStringLiteral("#187EAD")));
    return b;
}

// The hint shows while the current index is -1, which refreshChoosers sets when nothing is chosen.
// The border is left out because the choosers sit inside a TableInputBox.
QComboBox* chooser(const QString& name, const QString& hint, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setPlaceholderText(hint);
    c->setMaxVisibleItems(10); // about 700 design units of entries
    c->setStyleSheet(QStringLiteral("QComboBox { border: none; font-size: %1px; background: transparent; }").arg(int(Scale::sp(24))));
    return c;
}

// The row's layout makes the new widget the parent of both. The field takes all the spare width
// and the button keeps its own.
QWidget* withButton(QWidget* field, QPushButton* button, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(12));
    row->addWidget(field, 1);
    row->addWidget(button);
    return w;
}
} // namespace

// The mode is read once, here: the labels, the bar code limits and the lock on the stock field all
// follow m_edit from then on.
GoodsFormWidget::GoodsFormWidget(GoodsFormController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_edit(controller->mode() == GoodsFormController::Mode::edit)
{
    setObjectName(QStringLiteral("goodsForm"));
    // A reference, not a copy: lineField keeps hold of the observables passed to it from here.
    GoodsFormState& s = controller->state;
    const QString currency = CashConfigHolder::current().currency;
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(24));

    // Row 1: the goods type.
    auto* typeRow = new QHBoxLayout();
    typeRow->setSpacing(Scale::wi(20));
    auto* typeLabel = new QLabel(QStringLiteral("商品类型"), this);
    typeLabel->setFont(MyThemeData::font(Scale::sp(24)));
    typeLabel->setFixedWidth(Scale::wi(140));
    typeRow->addWidget(typeLabel);
    m_normal = new CheckSelectBox(QStringLiteral("普通商品"), QStringLiteral("(按单价售卖)"), Scale::h(90), false, this);
    m_normal->setObjectName(QStringLiteral("type_normal"));
    m_weight = new CheckSelectBox(QStringLiteral("称重商品"), QStringLiteral("(按重量售卖)"), Scale::h(90), false, this);
    m_weight->setObjectName(QStringLiteral("type_weight"));
    // The click only asks the controller for the type; the two boxes change in refreshSwitches
    // when typeEnum does.
    connect(m_normal, &CheckSelectBox::clicked, this, [this] { spawn(m_controller->setType(QStringLiteral("normal")), "goods type"); });
    connect(m_weight, &CheckSelectBox::clicked, this, [this] { spawn(m_controller->setType(QStringLiteral("weight")), "goods type"); });
    typeRow->addWidget(m_normal);
    typeRow->addWidget(m_weight);
    typeRow->addStretch(1);
    col->addLayout(typeRow);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(Scale::wi(40));
    grid->setVerticalSpacing(Scale::hi(24));
    // The currency reaches the input box only for money fields; for the others the argument is
    // ignored.
    auto box = [this](QWidget* input, const QString& label, bool required, bool money, const QString& currency) {
        return new TableInputBox(input, label, money ? std::optional<QString>(currency) : std::nullopt, required, this);
    };
    QLineEdit* name = lineField(QStringLiteral("name"), s.name, QStringLiteral("请输入商品名称"), false);
    grid->addWidget(box(name, QStringLiteral("名称"), true, false, currency), 0, 0);

    m_category = chooser(QStringLiteral("category"), QStringLiteral("请选择商品分类"), this);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // refilling the list in refreshChoosers never calls back into the controller.
    connect(m_category, &QComboBox::activated, this, [this](int i) { m_controller->chooseCategory(m_category->itemData(i).toString()); });
    m_newCategory = sideButton(QStringLiteral("新建分类"), QStringLiteral("newCategory"), false, this);
    connect(m_newCategory, &QPushButton::clicked, this, [this] {
        // Only categories with an id and without a parent are offered as parents. This keeps new
        // categories at most two levels deep and suits the dialog, which builds the tree from the
        // parent's id alone.
        std::vector<GoodsCategoryInfoEntity> roots;
        for (const GoodsCategoryInfoEntity& c : m_controller->state.categoryList)
            if (!c.id.isEmpty() && c.pid.isEmpty())
                roots.push_back(c);
        // The callback may run after the controller is gone, so it holds a guarded pointer instead
        // of going through the form.
        QPointer<GoodsFormController> ctl(m_controller);
        // The callback's answer decides whether the dialog closes. If the controller no longer
        // exists there is nothing to add to, and true lets the dialog go.
        spawn(addGoodsCategoryDialog(this, roots, [ctl](Json map) -> QCoro::Task<bool> {
                  if (!ctl)
                      co_return true;
                  auto add = ctl->addGoodsCategory(std::move(map));
                  co_return co_await std::move(add);
              }),
              "new category");
    });
    grid->addWidget(box(withButton(m_category, m_newCategory, this), QStringLiteral("分类"), true, false, currency), 0, 1);

    m_unit = chooser(QStringLiteral("unit"), QStringLiteral("请选择单位"), this);
    // A unit is written straight into the state, and the entry's value is the unit's name; the
    // category above is chosen by id through the controller.
    connect(m_unit, &QComboBox::activated, this, [this](int i) { m_controller->state.unitName.set(m_unit->itemData(i).toString()); });
    m_newUnit = sideButton(QStringLiteral("新建单位"), QStringLiteral("newUnit"), false, this);
    connect(m_newUnit, &QPushButton::clicked, this, [this] {
        // As for a new category: a guarded pointer, and true to close the dialog once the
        // controller is gone.
        QPointer<GoodsFormController> ctl(m_controller);
        spawn(addGoodsUnitDialog(this, [ctl](Json map) -> QCoro::Task<bool> {
                  if (!ctl)
                      co_return true;
                  auto add = ctl->addGoodsUnit(std::move(map));
                  co_return co_await std::move(add);
              }),
              "new unit");
    });
    grid->addWidget(box(withButton(m_unit, m_newUnit, this), QStringLiteral("单位"), true, false, currency), 1, 0);
    grid->addWidget(box(lineField(QStringLiteral("salePrice"), s.salePrice, QStringLiteral("请输入商品单价"), false), QStringLiteral("单价"), true, true, currency), 1, 1);

    const QColor offKnob(0xFF9E9E9E); // the switches are grey while off
    QLineEdit* stock = lineField(QStringLiteral("stock"), s.stock, QStringLiteral("请输入商品库存"), true);
    // Index 0 is "开", so the first position means that stock is kept. The state change then makes
    // refreshSwitches lock or unlock the stock field.
    m_stockToggle = new AnimatedToggle({QStringLiteral("开"), QStringLiteral("关")}, [this](int index) { m_controller->state.isStock.set(index == 0); },
                                       Scale::w(140), Scale::h(56), Scale::sp(22), QColor(0xFFEEEEEE), MyThemeData::lightThemeData().primary, s.isStock.get(),
                                       Qt::white, AnimatedToggleShape::standard, this);
    m_stockToggle->setObjectName(QStringLiteral("stockToggle"));
    m_stockToggle->setOffLook(offKnob);
    auto* stockRow = new QWidget(this);
    auto* stockLay = new QHBoxLayout(stockRow);
    stockLay->setContentsMargins(0, 0, 0, 0);
    stockLay->addWidget(stock, 1);
    stockLay->addWidget(m_stockToggle);
    // The caption depends on the mode: a new goods gets an opening stock, an existing one shows
    // its current stock, which can't be typed here.
    grid->addWidget(box(stockRow, m_edit ? QStringLiteral("库存") : QStringLiteral("期初库存"), false, false, currency), 2, 0);
    grid->addWidget(box(lineField(QStringLiteral("memberPrice"), s.memberPrice, QStringLiteral("请输入会员价"), false), QStringLiteral("会员价"), false, true, currency), 2, 1);

    // The hint is left empty because refreshSwitches sets it, depending on the mode and the goods
    // type.
    QLineEdit* barCode = lineField(QStringLiteral("barCode"), s.barCode, QString(), true);
    m_barCodeButton = sideButton(QStringLiteral("生成"), QStringLiteral("makeBarCode"), true, this);
    // The bar code is made by a task, so it is spawned; its result reaches the field through the
    // observable that lineField listens to. The goods number further down comes from a plain call.
    connect(m_barCodeButton, &QPushButton::clicked, this, [this] { spawn(m_controller->generateBarCode(), "bar code"); });
    grid->addWidget(box(withButton(barCode, m_barCodeButton, this), QStringLiteral("条码"), true, false, currency), 3, 0);
    grid->addWidget(box(lineField(QStringLiteral("costPrice"), s.costPrice, QStringLiteral("请输入成本价"), false), QStringLiteral("成本价"), false, true, currency), 3, 1);
    grid->addWidget(box(lineField(QStringLiteral("sort"), s.sort, QStringLiteral("请输入商品排序"), true), QStringLiteral("排序"), false, false, currency), 4, 0);
    grid->addWidget(box(lineField(QStringLiteral("packFee"), s.packFee, QString(), false), QStringLiteral("打包费"), false, true, currency), 4, 1);
    QLineEdit* spu = lineField(QStringLiteral("spuCode"), s.spuCode, QStringLiteral("请输入商品货号"), false);
    m_spuCodeButton = sideButton(QStringLiteral("生成"), QStringLiteral("makeSpuCode"), true, this);
    connect(m_spuCodeButton, &QPushButton::clicked, this, [this] { m_controller->generateSpuCode(); });
    grid->addWidget(box(withButton(spu, m_spuCodeButton, this), QStringLiteral("货号"), true, false, currency), 5, 0);
    col->addLayout(grid);

    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);

    auto* labelRow = new QHBoxLayout();
    auto* labelCaption = new QLabel(QStringLiteral("标签打印"), this);
    labelCaption->setFont(MyThemeData::font(Scale::sp(24)));
    labelCaption->setFixedWidth(Scale::wi(140));
    labelRow->addWidget(labelCaption);
    // As with the stock switch, index 0 is the "on" side, here "是".
    m_labelToggle = new AnimatedToggle({QStringLiteral("是"), QStringLiteral("否")}, [this](int index) { m_controller->state.enableLabel.set(index == 0); },
                                       Scale::w(120), Scale::h(50), Scale::sp(22), QColor(0xFFEEEEEE), MyThemeData::lightThemeData().primary,
                                       s.enableLabel.get(), Qt::white, AnimatedToggleShape::standard, this);
    m_labelToggle->setObjectName(QStringLiteral("labelToggle"));
    m_labelToggle->setOffLook(offKnob);
    labelRow->addWidget(m_labelToggle);
    labelRow->addStretch(1);
    col->addLayout(labelRow);

    auto* channelRow = new QHBoxLayout();
    channelRow->setSpacing(Scale::wi(20));
    auto* channelCaption = new QLabel(QStringLiteral("销售渠道"), this);
    channelCaption->setFont(MyThemeData::font(Scale::sp(24)));
    channelCaption->setFixedWidth(Scale::wi(140));
    channelRow->addWidget(channelCaption);
    m_cash = new CheckSelectBox(m_edit ? QStringLiteral("收银端") : QStringLiteral("收银台"), std::nullopt, Scale::h(60), s.isShowCash.get(), this);
    m_cash->setObjectName(QStringLiteral("channel_cash"));
    m_mall = new CheckSelectBox(m_edit ? QStringLiteral("小程序端") : QStringLiteral("小程序"), std::nullopt, Scale::h(60), s.isShowMall.get(), this);
    m_mall->setObjectName(QStringLiteral("channel_mall"));
    // The click flips the value in the state, not the box; the box follows in refreshSwitches, so
    // the two can't drift apart.
    connect(m_cash, &CheckSelectBox::clicked, this, [this] { m_controller->state.isShowCash.set(!m_controller->state.isShowCash.get()); });
    connect(m_mall, &CheckSelectBox::clicked, this, [this] { m_controller->state.isShowMall.set(!m_controller->state.isShowMall.get()); });
    channelRow->addWidget(m_cash);
    channelRow->addWidget(m_mall);
    channelRow->addStretch(1);
    col->addLayout(channelRow);
    col->addStretch(1);

    // The entries and the chosen value may change in either order, so each of these changes
    // rebuilds both choosers and looks up the selection again.
    for (auto* o : {s.categoryItems.notifier(), s.unitItems.notifier(), s.selectCategory.notifier(), s.unitName.notifier()})
        connect(o, &ObservableNotifier::changed, this, [this] { refreshChoosers(); });
    // The goods type is watched for the bar code's hint and length as well as for the two type
    // boxes, and isStock for the lock on the stock field.
    for (auto* o : {s.typeEnum.notifier(), s.isStock.notifier(), s.isShowCash.notifier(), s.isShowMall.notifier()})
        connect(o, &ObservableNotifier::changed, this, [this] { refreshSwitches(); });
    // The notifiers report only later changes, so the first state is drawn by hand. This has to
    // come after all fields are made, since refreshSwitches looks up "barCode" and "stock" by
    // name.
    refreshChoosers();
    refreshSwitches();
}

// Makes a line edit bound both ways to one observable. The observable is captured by reference, so
// it must be part of the lasting state and never a temporary.
QLineEdit* GoodsFormWidget::lineField(const QString& name, Observable<QString>& text, const QString& hint, bool digitsOnly)
{
    auto* f = new QLineEdit(this);
    f->setObjectName(name);
    f->setPlaceholderText(hint);
    f->setFrame(false);
    f->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: %1px; }").arg(int(Scale::sp(24))));
    // The pattern also accepts an empty text, so a field of digits can be cleared.
    if (digitsOnly)
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), f));
    f->setText(text.get());
    // The textEdited signal comes only from the user's typing, not from setText, so a value
    // arriving from the state isn't written back to it.
    connect(f, &QLineEdit::textEdited, this, [&text](const QString& t) { text.set(t); });
    // Brings in values set elsewhere, such as a generated bar code. Typing comes through here too,
    // and the comparison then matters: turning "13" into "123" sets the observable to "123", the
    // field already shows it, and without the check setText would throw the cursor to the end.
    text.listen(f, [f, &text] {
        if (f->text() != text.get())
            f->setText(text.get());
    });
    // The name is the key for field(), so it has to be unique within the form: a second field of
    // the same name would replace the first in the map.
    m_fields.insert(name, f);
    return f;
}

// An unknown name gives a null pointer.
QLineEdit* GoodsFormWidget::field(const QString& name) const { return m_fields.value(name); }

// Any type other than "weight" gets the box for normal goods.
CheckSelectBox* GoodsFormWidget::typeBox(const QString& typeEnum) const { return typeEnum == QLatin1String("weight") ? m_weight : m_normal; }

// Any name other than "mall" gets the cash box.
CheckSelectBox* GoodsFormWidget::channelBox(const QString& name) const { return name == QLatin1String("mall") ? m_mall : m_cash; }

// Empties and refills both choosers, then selects by value, since an index from the old list may
// mean another entry in the new one.
void GoodsFormWidget::refreshChoosers()
{
    const GoodsFormState& s = m_controller->state;
    m_category->clear();
    // Every entry below the top level gets the same four spaces, however deep its indent. They are
    // part of the shown text only; the value stays untouched.
    for (const ChooserEntry& e : s.categoryItems.get())
        m_category->addItem(QString(e.indent > 0 ? QStringLiteral("    ") : QString()) + e.text, e.value);
    // With no category chosen, or one whose id is not in the list, the index becomes -1 and the
    // hint shows.
    m_category->setCurrentIndex(s.selectCategory.get().id.isEmpty() ? -1 : m_category->findData(s.selectCategory.get().id));
    m_unit->clear();
    for (const ChooserEntry& e : s.unitItems.get())
        m_unit->addItem(e.text, e.value);
    // The unit is looked up by its name, which is the value chosen above; a name missing from the
    // list also leaves the hint.
    m_unit->setCurrentIndex(s.unitName.get().isEmpty() ? -1 : m_unit->findData(s.unitName.get()));
}

// Carries the state into the boxes and adapts the bar code and stock fields to it. It only sets
// widgets and writes nothing to the state, so it can run again after any change.
void GoodsFormWidget::refreshSwitches()
{
    const GoodsFormState& s = m_controller->state;
    const bool weight = s.typeEnum.get() == QLatin1String("weight");
    // Each box is compared with its own type, so a type that is neither leaves both unselected.
    m_normal->setSelected(s.typeEnum.get() == QLatin1String("normal"));
    m_weight->setSelected(weight);
    m_cash->setSelected(s.isShowCash.get());
    m_mall->setSelected(s.isShowMall.get());
    QLineEdit* barCode = field(QStringLiteral("barCode"));
    // Only a new goods has its bar code limited by type: 6 digits when sold by weight, 20
    // otherwise. Both branches set the limit, so switching back from weight lifts the 6 again.
    // When editing, no limit is set here and the hint is the same for both types.
    if (!m_edit) {
        barCode->setPlaceholderText(weight ? QStringLiteral("最长6位数数字条码") : QStringLiteral("请输入商品条码"));
        barCode->setMaxLength(weight ? 6 : 20);
    } else {
        barCode->setPlaceholderText(QStringLiteral("请输入商品条码"));
    }
    // The stock of a goods being edited is the backend's: never typed here.
    field(QStringLiteral("stock"))->setReadOnly(m_edit || !s.isStock.get());
}

void GoodsFormWidget::mousePressEvent(QMouseEvent* e)
{
    // A press that no child takes, such as one on the empty area, ends the typing by removing the
    // focus from the field that has it.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    QWidget::mousePressEvent(e);
}
