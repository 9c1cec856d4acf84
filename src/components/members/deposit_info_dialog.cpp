/*
 * Turns a voucher into widgets in a single pass: depositDetailBody lays out the fixed details
 * above a scrolling goods list, and DepositInfoDialog puts that body under a header in a dialog
 * box. The entity is read only while building, so the dialog keeps no copy and does not follow
 * later changes. The coroutine at the end hands the dialog to DialogHost and waits until it
 * closes, which the header triggers through the same host.
 */
#include "components/members/deposit_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/deposit_texts.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/text_label.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The minimum width of 1 lets a long text be clipped by the layout instead of forcing the dialog
// wider.
QLabel* label(const QString& t, QWidget* parent, int sp, const QString& color = QStringLiteral("#333333"), int weight = 400)
{
    auto* l = textLabel(t, parent, sp, color, weight);
    l->setObjectName(QStringLiteral("text"));
    l->setMinimumWidth(1);
    return l;
}

// The thickness is not scaled, so the separators stay 1 or 3 pixels high at each screen scale.
QWidget* rule(QWidget* parent, int thick)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(thick);
    r->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return r;
}
} // namespace

// The flag picks the variant: true heads the view with the large code and leaves out the operation
// time, false heads it with the coloured state. The returned widget belongs to parent.
QWidget* depositDetailBody(const DepositInfoEntity& d, bool withCode, QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("depositDetail"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(10));
    // name() writes the colour as #rrggbb, the form the label expects, so status 1 becomes
    // "#4caf50".
    if (withCode)
        col->addWidget(label(d.showCode, body, 56, QStringLiteral("#333333"), 700));
    else
        col->addWidget(label(DepositTexts::status(d.status), body, 40, DepositTexts::statusColor(d.status).name(), 700));
    col->addWidget(rule(body, 1));
    col->addWidget(rule(body, 3));
    auto* who = label(QStringLiteral("寄  存  人:") + DepositTexts::member(d), body, 22);
    col->addWidget(who);
    col->addWidget(label(QStringLiteral("创建时间:") + DepositTexts::minute(d.createdAt), body, 22));
    col->addWidget(label(QStringLiteral("到期时间:") + DepositTexts::minute(d.expiredAt), body, 22));
    if (!withCode && d.creatorAt)
        col->addWidget(label(QStringLiteral("操作时间:") + DepositTexts::minute(d.creatorAt), body, 22));
    col->addWidget(rule(body, 1));
    col->addWidget(label(QStringLiteral("寄存明细:"), body, 22, QStringLiteral("#9E9E9E")));
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("goodsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width, so the names take the spare room and the
    // amounts stay at the right edge.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    // Created without a parent because setWidget below gives it to the scroll area, which then
    // owns it.
    auto* lines = new QWidget();
    auto* ll = new QVBoxLayout(lines);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(Scale::hi(8));
    for (const DepositCartEntity& l : d.productList) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(l.name, lines, 22), 1);
        auto* n = label(QStringLiteral("x") + DepositTexts::quantity(l.number), lines, 22);
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each row is a layout of its own, so only fixed widths keep the quantities and totals of
        // different rows in line.
        n->setFixedWidth(Scale::wi(100));
        row->addWidget(n);
        auto* t = label(DepositTexts::total(l.totalPrice), lines, 22);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFixedWidth(Scale::wi(200));
        row->addWidget(t);
        ll->addLayout(row);
        // The goods type is not tested here: a line gets chips whenever its skuValue yields at
        // least a box, and null means none.
        if (QWidget* chips = DepositTexts::skuChips(l.skuValue, lines))
            ll->addWidget(chips);
    }
    // Takes up the spare height so that a short list stays at the top.
    ll->addStretch(1);
    scroll->setWidget(lines);
    TouchScrollBehavior::apply(scroll);
    // The stretch gives the goods all height left by the fixed rows, so a long list scrolls
    // instead of enlarging the dialog.
    col->addWidget(scroll, 1);
    return body;
}

DepositInfoDialog::DepositInfoDialog(DepositInfoEntity deposit, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("寄存详情"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(20));
    col->addWidget(depositDetailBody(deposit, false, box), 1);
    box->body()->addLayout(col, 1);
}

// isVisibleTo asks whether a label would show once the dialog does, so this also works before the
// dialog is on screen.
QStringList DepositInfoDialog::texts() const
{
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->isVisibleTo(this))
            out << l->text();
    return out;
}

// The voucher is taken by value because a coroutine's reference parameter could dangle once it
// suspends. The dialog's result is dropped, as a read-only view has nothing to report.
QCoro::Task<void> depositInfoDialog(QWidget* context, DepositInfoEntity deposit)
{
    auto* d = new DepositInfoDialog(std::move(deposit));
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
}
