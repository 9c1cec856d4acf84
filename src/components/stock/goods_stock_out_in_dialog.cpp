/*
 * Asks how much of one goods goes on a stock document and hands back the finished line. The
 * constructor builds one box per SKU that m_entry offers. Taps on the boxes and keys from the
 * keypad change m_entry, and redraw() copies its texts back into the labels, so the widgets keep
 * no quantity of their own. The coroutine at the end shares a slot with the dialog: onKey() fills
 * it on "enter" before finishing, and the coroutine reads it once the dialog is over. Closing it
 * any other way leaves the slot empty.
 */
#include "components/stock/goods_stock_out_in_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Both arguments are moved into m_entry, so the code below reads the goods through m_entry.goods()
// and not from the emptied parameter.
GoodsStockOutInDialog::GoodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base, Slot out, QWidget* parent)
    : QWidget(parent), m_entry(std::move(goods), std::move(base)), m_out(std::move(out))
{
    setObjectName(QStringLiteral("goodsStockOutInDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品变动数量"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* wrap = new QVBoxLayout();
    const int pad = Scale::wi(40);
    wrap->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(16));
    wrap->setSpacing(Scale::hi(10));
    auto* name = new QLabel(m_entry.goods().name, box);
    name->setObjectName(QStringLiteral("goodsName"));
    name->setFont(MyThemeData::font(Scale::sp(28), 700));
    wrap->addWidget(name);

    // A goods of many units scrolls its boxes rather than pushing the keypad off the screen.
    auto* boxes = new QWidget(box);
    auto* col = new QVBoxLayout(boxes);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(6));
    const QFont small = MyThemeData::font(Scale::sp(22));
    // The index i ties three things together: the entry in m_entry, the button in m_boxes and the
    // value captured by the click handler. Keep one push to m_boxes per turn, or redraw() will
    // write texts into the wrong box.
    for (int i = 0; i < m_entry.count(); ++i) {
        auto* label = new QLabel(m_entry.label(i), boxes);
        label->setObjectName(QStringLiteral("boxLabel"));
        label->setFont(small);
        label->setStyleSheet(QStringLiteral("color: #666666;"));
        col->addWidget(label);
        auto* b = new QPushButton(boxes);
        b->setObjectName(QStringLiteral("quantityBox"));
        b->setCursor(Qt::PointingHandCursor);
        // Without this a tapped box would take the keyboard focus, and the space bar would then
        // click it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(76));
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
        auto* value = new QLabel(b);
        value->setObjectName(QStringLiteral("value"));
        value->setFont(MyThemeData::font(Scale::sp(34), 600, QStringLiteral("DIN")));
        // The labels lie on top of the button; they let the mouse through so that a tap on the
        // figure or the unit still clicks it.
        value->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(value, 1);
        auto* suffix = new QLabel(m_entry.suffix(i), b);
        suffix->setObjectName(QStringLiteral("suffix"));
        suffix->setFont(MyThemeData::font(Scale::sp(26)));
        suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(suffix);
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_entry.focus(i);
            redraw();
        });
        m_boxes.push_back(b);
        col->addWidget(b);
        const QString note = m_entry.ratioNote(i);
        if (!note.isEmpty()) {
            auto* n = new QLabel(note, boxes);
            n->setObjectName(QStringLiteral("ratioNote"));
            n->setFont(small);
            n->setStyleSheet(QStringLiteral("color: #999999;"));
            col->addWidget(n);
        }
    }
    // One or two SKUs are laid out at their natural height; from three on the boxes share a fixed
    // viewport.
    if (m_entry.count() > 2) {
        auto* scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(boxes);
        scroll->setFixedHeight(Scale::hi(330));
        wrap->addWidget(scroll);
    } else {
        wrap->addWidget(boxes);
    }
    m_subtotal = new QLabel(box);
    m_subtotal->setObjectName(QStringLiteral("subtotal"));
    m_subtotal->setFont(MyThemeData::font(Scale::sp(28), 600));
    wrap->addWidget(m_subtotal);
    box->body()->addLayout(wrap);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(400), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
    // The value labels and the subtotal are created blank, so this first pass gives them their
    // text and marks the focused box.
    redraw();
}

void GoodsStockOutInDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    // The slot is written before finish(), because the waiting coroutine reads it as soon as it
    // resumes.
    if (key == QLatin1String("enter")) {
        *m_out = m_entry.line();
        DialogHost::finish(this, true);
        return;
    }
    m_entry.key(key);
    redraw();
}

// Run after each change to m_entry. The value label is looked up by the object name given in the
// constructor and used without a null check, so the two names must stay equal.
void GoodsStockOutInDialog::redraw()
{
    const QString primary = MyThemeData::lightThemeData().primary.name();
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        QPushButton* b = m_boxes[size_t(i)];
        const bool on = i == m_entry.focused();
        b->setStyleSheet(QStringLiteral("QPushButton#quantityBox { background: white; border: %1px solid %2; border-radius: %3px; }")
                             .arg(on ? 2 : 1)
                             .arg(on ? primary : QStringLiteral("#CCCCCC"))
                             .arg(Scale::wi(8)));
        b->findChild<QLabel*>(QStringLiteral("value"))->setText(m_entry.text(i));
    }
    m_subtotal->setText(m_entry.subtotalText());
}

QCoro::Task<std::optional<GoodsInfoEntity>> goodsStockOutInDialog(QWidget* context, GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base)
{
    // Held jointly by this coroutine and the dialog, so the result can still be read after the
    // dialog is destroyed.
    auto out = std::make_shared<std::optional<GoodsInfoEntity>>();
    auto shown = DialogHost::show<bool>(context, new GoodsStockOutInDialog(std::move(goods), std::move(base), out));
    // The awaited bool is dropped: the slot alone tells a confirmed line from a cancel.
    co_await std::move(shown);
    co_return *out;
}
