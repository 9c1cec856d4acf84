/*
 * Builds one cart line from its entity in the constructor, and nothing here refreshes it later, so
 * a changed quantity or total is shown by building a new card. A tap changes nothing on the card
 * itself: the button handlers pass the line's sku id to the controller, which does the work. The
 * object names set during construction are what control() searches by.
 */
#include "components/members/deposit_goods_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/deposit_texts.h"
#include "components/shared/kv_glyph.h"
#include "controller/members/deposit_manage_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DepositGoodsCard::DepositGoodsCard(DepositManageController* controller, const DepositCartEntity& line, QWidget* parent)
    : QWidget(parent), m_skuId(line.skuId)
{
    setObjectName(QStringLiteral("cartLine_") + line.skuId);
    // A QWidget subclass does not paint a stylesheet background without this attribute, so the
    // grey card would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("DepositGoodsCard { background: #F5F5F5; border-radius: 8px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(14), Scale::hi(10), Scale::wi(14), Scale::hi(10));
    col->setSpacing(Scale::hi(6));
    auto* top = new QHBoxLayout();
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(MyThemeData::font(Scale::sp(22), 600));
    // QLabel otherwise asks for the width of its whole text, which would keep the row from
    // shrinking.
    name->setMinimumWidth(1);
    // The text is measured with the label's own font, so the font has to be set first. The cut is
    // made once, at a scaled 300, and does not follow later resizing.
    name->setText(QFontMetrics(name->font()).elidedText(line.name, Qt::ElideRight, Scale::wi(300)));
    top->addWidget(name, 1);
    m_total = new QLabel(DepositTexts::shortTotal(line.totalPrice), this);
    m_total->setObjectName(QStringLiteral("total"));
    m_total->setFont(MyThemeData::font(Scale::sp(22), 700));
    m_total->setStyleSheet(QStringLiteral("color: #F44336;"));
    top->addWidget(m_total);
    col->addLayout(top);
    // skuChips returns null when there is no text, so the inner test keeps a null widget out of
    // the layout.
    if (line.typeEnum == QLatin1String("sku"))
        if (QWidget* chips = DepositTexts::skuChips(line.skuValue, this))
            col->addWidget(chips);
    auto* bottom = new QHBoxLayout();
    // A glyph of 0 means a plain text button sized by its content; any other value gives a fixed
    // square icon button.
    auto button = [this](const QString& text, const char* name, unsigned glyph) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        if (glyph) {
            b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0x616161), Scale::sp(28))));
            b->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
            b->setFixedSize(Scale::wi(44), Scale::wi(44));
        }
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; font-size: %1px; color: #333333; }").arg(Scale::spi(24)));
        return b;
    };
    auto* del = button(QString(), "delete", 0xF122);
    auto* minus = button(QString(), "minus", KvGlyph::removeOutlined);
    auto* quantity = button(DepositTexts::quantity(line.number), "quantity", 0);
    quantity->setMinimumWidth(Scale::wi(70));
    auto* plus = button(QString(), "plus", KvGlyph::addOutlined);
    bottom->addWidget(del);
    bottom->addStretch(1);
    bottom->addWidget(minus);
    bottom->addWidget(quantity);
    bottom->addWidget(plus);
    col->addLayout(bottom);
    // Without a controller the card is still drawn in full, but its buttons do nothing.
    if (!controller)
        return;
    // The pointer turns null if the controller is destroyed first, which makes later taps harmless
    // no-ops. The id is copied because line is a reference that may be gone by the time of a tap.
    QPointer<DepositManageController> c(controller);
    const QString sku = line.skuId;
    connect(del, &QPushButton::clicked, this, [c, sku] {
        if (c)
            c->delGoods(sku);
    });
    connect(minus, &QPushButton::clicked, this, [c, sku] {
        if (c)
            c->onSubtractGoods(sku);
    });
    connect(plus, &QPushButton::clicked, this, [c, sku] {
        if (c)
            c->onAddGoods(sku);
    });
    connect(quantity, &QPushButton::clicked, this, [c, sku] {
        // editQuantity is a coroutine and this slot is a plain function, so the task goes to spawn
        // instead of being awaited.
        if (c)
            spawn(c->editQuantity(sku), "deposit line quantity");
    });
}

// Returns null for a name that no button carries.
QPushButton* DepositGoodsCard::control(const QString& name) const { return findChild<QPushButton*>(name); }

QString DepositGoodsCard::totalText() const { return m_total->text(); }
