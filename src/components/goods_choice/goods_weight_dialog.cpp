/*
 * Edits the weight, price and sale unit of one cart line through a keypad, unit chips and live
 * scale readings. Input goes to m_entry, a GoodsWeightEntry made from the shared line, and
 * refresh() then copies its state into the widgets; the two text fields are read-only and merely
 * display it. goodsWeightDialog() opens the dialog, awaits it, stops the scale listener and
 * returns the line under a new id. The caller gets a line back even if the dialog was closed from
 * outside, then with number set to 0.
 */
#include "components/goods_choice/goods_weight_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods_choice/choice_chip.h"
#include "components/goods_choice/goods_choice_parts.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/network_image.h"
#include "components/shared/public_text_field.h"
#include "controller/cashier/main_controller.h"
#include "service/device/weight_service.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The theme's primary colour at the given opacity from 0 to 1; refresh() uses it to mark the
// active field.
QColor tint(double alpha)
{
    QColor c = MyThemeData::lightThemeData().primary;
    c.setAlphaF(float(alpha));
    return c;
}
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(22)));
    l->setStyleSheet(QStringLiteral("color: #757575;"));
    return l;
}
} // namespace

// m_entry is built from *m_line, so m_line must be declared before m_entry in the class; the
// parameter line is already empty by then.
GoodsWeightDialog::GoodsWeightDialog(std::shared_ptr<GoodsCartEntity> line, std::optional<double> initNum, std::vector<GoodsInfoSkuList> unitList,
                                     std::vector<UnitInfoEntity> units, QWidget* parent)
    : QWidget(parent), m_line(std::move(line)), m_entry(*m_line, initNum, std::move(unitList), std::move(units))
{
    setObjectName(QStringLiteral("goodsWeightDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(1040), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品重量"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    // The close mark takes the same path as the "esc" key, so m_entry decides what happens and
    // whether the dialog closes.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { onKey(QStringLiteral("esc")); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = Scale::wi(30);
    content->setContentsMargins(pad, Scale::hi(20), pad, Scale::hi(10));
    content->setSpacing(Scale::hi(16));
    box->body()->addLayout(content);

    // The goods.
    auto* goodsRow = new QHBoxLayout();
    goodsRow->setSpacing(Scale::wi(20));
    const QSize pic(Scale::wi(110), Scale::wi(110));
    const QString cover = m_line->coverImg.value_or(QString());
    goodsRow->addWidget(new NetworkImage(cover.isEmpty() ? QString() : Utils::resizeImg(cover), imageErrorPicture(pic), pic, box));
    const GoodsChoiceParts::NameColumn names = GoodsChoiceParts::nameColumn(m_line->name, Scale::wi(560), box);
    // Kept because refresh() rewrites the bar code from the line after each input.
    m_barCode = names.barCode;
    goodsRow->addLayout(names.col, 1);
    content->addLayout(goodsRow);

    // The sale units.
    content->addWidget(caption(QStringLiteral("销售单位"), box));
    auto* chips = new QWidget(box);
    auto* flow = new FlowLayout(chips, Scale::wi(16), Scale::hi(12));
    // Chip i stands for units()[i]; both the click handler and refresh() rely on that shared
    // index.
    for (size_t i = 0; i < m_entry.units().size(); ++i) {
        auto* chip = new ChoiceChip(GoodsWeightEntry::unitLabel(m_entry.units()[i]), chips, 56, 24);
        chip->setObjectName(QStringLiteral("unit%1").arg(i));
        connect(chip, &QPushButton::clicked, this, [this, i] {
            m_entry.pressUnit(int(i));
            refresh();
        });
        flow->addWidget(chip);
        m_chips.push_back(chip);
    }
    content->addWidget(chips);

    // The weight with its kilograms, the price with the line total.
    auto* fields = new QHBoxLayout();
    fields->setSpacing(Scale::wi(24));
    PublicTextField::Options wopt;
    wopt.readOnly = true;
    // A click on the field only selects it as the target of the keypad.
    wopt.onClick = [this] {
        m_entry.setActiveField(GoodsWeightEntry::Field::number);
        refresh();
    };
    m_weight = new PublicTextField(QStringLiteral("重量"), QStringLiteral("请输入重量"), wopt, box);
    m_weight->setObjectName(QStringLiteral("weightField"));
    // Keeps keyboard focus out of the field, whose text is written by refresh().
    m_weight->lineEdit()->setFocusPolicy(Qt::NoFocus);
    // The field may come without a clear mark. disconnect() drops the mark's existing click
    // handlers, so the click runs only the handler connected next and goes through m_entry.
    if (m_weight->clearButton()) {
        // The shared field's clear mark empties the weight as the keypad's clear key does.
        m_weight->clearButton()->disconnect();
        // The weight is made active first because "clear" reaches m_entry without naming a field;
        // with the price active, the key alone would not say that the weight is meant.
        connect(m_weight->clearButton(), &QToolButton::clicked, this, [this] {
            m_entry.setActiveField(GoodsWeightEntry::Field::number);
            onKey(QStringLiteral("clear"));
        });
    }
    fields->addWidget(m_weight, 1);
    m_kgBox = new QWidget(box);
    auto* kgCol = new QVBoxLayout(m_kgBox);
    kgCol->setContentsMargins(0, 0, 0, 0);
    kgCol->addWidget(caption(QStringLiteral("等于(kg)"), m_kgBox));
    m_kg = new QLabel(m_kgBox);
    m_kg->setObjectName(QStringLiteral("kgWeight"));
    m_kg->setFont(MyThemeData::font(Scale::sp(34), 500, QStringLiteral("DIN")));
    kgCol->addWidget(m_kg);
    fields->addWidget(m_kgBox);
    content->addLayout(fields);

    auto* priceRow = new QHBoxLayout();
    priceRow->setSpacing(Scale::wi(24));
    PublicTextField::Options popt;
    popt.readOnly = true;
    popt.isShowClear = false;
    popt.onClick = [this] {
        m_entry.setActiveField(GoodsWeightEntry::Field::price);
        refresh();
    };
    m_price = new PublicTextField(QStringLiteral("零售价"), QStringLiteral("请输入单价"), popt, box);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->lineEdit()->setFocusPolicy(Qt::NoFocus);
    priceRow->addWidget(m_price, 1);
    auto* totalCol = new QVBoxLayout();
    totalCol->addWidget(caption(QStringLiteral("小计(") + CashConfigHolder::current().currency + QStringLiteral(")"), box));
    m_total = new QLabel(box);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    m_total->setFont(MyThemeData::font(Scale::sp(34), 700, QStringLiteral("DIN")));
    m_total->setStyleSheet(QStringLiteral("color: #BA5050;"));
    totalCol->addWidget(m_total);
    priceRow->addLayout(totalCol);
    content->addLayout(priceRow);
    content->addStretch(1);

    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(420), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);

    // The service can still hold this listener after the dialog is gone, since it is cleared only
    // once goodsWeightDialog() resumes. The QPointer turns null when the dialog is deleted, and a
    // late reading is then ignored. Without a service the keypad remains the way to enter a
    // weight.
    if (WeightService* scale = WeightService::to()) {
        QPointer<GoodsWeightDialog> self(this);
        scale->setWeightListener([self](double kg) {
            if (self)
                self->onReading(kg);
        });
    }
    refresh();
}

GoodsWeightDialog::~GoodsWeightDialog() = default;

// The single path for keypad, close mark and clear mark. Toast and redraw come before finish(),
// which ends the dialog. It finishes with true for any key that closes, "esc" included, so
// goodsWeightDialog() does not zero the number in those cases.
void GoodsWeightDialog::onKey(const QString& key)
{
    const GoodsWeightEntry::Outcome out = m_entry.key(key);
    if (!out.toast.isEmpty())
        ToastUtils::toastInfo(out.toast);
    refresh();
    if (out.close)
        DialogHost::finish(this, true);
}

// A reading changes m_entry just as a key does, so the fields and the total follow the scale at
// once.
void GoodsWeightDialog::onReading(double kg)
{
    m_entry.reading(kg);
    refresh();
}

void GoodsWeightDialog::refresh()
{
    const GoodsCartEntity& line = m_entry.line();
    m_barCode->setText(line.barCode.value_or(QString()));
    // Written only when the text differs, so a redraw that changes nothing leaves the field alone.
    if (m_weight->text() != m_entry.weightText())
        m_weight->setText(m_entry.weightText());
    if (m_price->text() != m_entry.priceText())
        m_price->setText(m_entry.priceText());
    // One of the two fields is tinted at a time; anything other than the number field counts as
    // the price.
    const bool weightActive = m_entry.activeField() == GoodsWeightEntry::Field::number;
    m_weight->setBackgroundColor(weightActive ? tint(0.1) : QColor(0xFFF2F2F2));
    m_price->setBackgroundColor(weightActive ? QColor(0xFFF2F2F2) : tint(0.1));
    m_kgBox->setVisible(m_entry.showsKg());
    m_kg->setText(GoodsWeightEntry::shortestText(m_entry.kgWeight()));
    m_total->setText(Utils::formatMoneyBySystem(line.totalPrice));
    for (size_t i = 0; i < m_chips.size(); ++i) {
        auto* chip = static_cast<ChoiceChip*>(m_chips[i]);
        // The current unit is found by SKU id, not by the last chip pressed, so the filled chip
        // follows the line itself. A SKU without an id compares as the empty string.
        const bool current = m_entry.units()[i].id.value_or(QString()) == line.skuId;
        chip->setLook(current ? ChoiceChip::Look::filled : ChoiceChip::Look::outlined);
    }
}

QCoro::Task<GoodsCartEntity> goodsWeightDialog(QWidget* context, GoodsCartEntity line, std::optional<double> initNum,
                                               std::optional<std::vector<GoodsInfoSkuList>> unitList)
{
    // Without a controller the list stays empty and the dialog opens with no unit records.
    std::vector<UnitInfoEntity> units;
    if (MainController* c = MainController::find())
        units = c->goodsUnitList;
    // Held here as well as in the dialog, so the line can still be changed and returned after the
    // dialog has been destroyed.
    auto edited = std::make_shared<GoodsCartEntity>(std::move(line));
    auto* dialog = new GoodsWeightDialog(edited, initNum, unitList.value_or(std::vector<GoodsInfoSkuList>{}), std::move(units));
    auto shown = DialogHost::show<bool>(context, dialog);
    const std::optional<bool> confirmed = co_await std::move(shown);
    // Readings stop with the dialog; what listened before is not given back.
    if (WeightService* scale = WeightService::to())
        scale->clearWeightListener();
    // Closed any other way than the dialog's own close (a route change): nothing is weighed.
    if (!confirmed)
        edited->number = 0;
    // Every returned line gets a fresh id, also one that was not weighed, so callers cannot match
    // it to the line they passed in by id.
    edited->id = Utils::uuid();
    co_return *edited;
}
