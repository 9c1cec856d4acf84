/*
 * Builds the shell of the payment dialogs and the parts they place in it. The constructor lays the
 * frame over the whole parent and leaves an empty column, reached through right(), for the dialog
 * to fill. The static functions make matching widgets that need no frame, so a dialog without one
 * can use them too, as the loading dialog does with the wait buttons. The frame closes nothing
 * itself: it passes the header's close click on as its own signal.
 */
#include "components/checkout/pay_dialog_frame.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// The code field shows its hint in grey while empty.
class CodeLabel : public QLabel {
public:
    CodeLabel(QString hint, QWidget* parent) : QLabel(parent), m_hint(std::move(hint)) {}

protected:
    // The label paints itself first, since its style sheet background would otherwise cover the
    // hint. The hint is drawn and never set as the text, so text() stays empty until there is a
    // code.
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (!text().isEmpty())
            return;
        QPainter p(this);
        p.setPen(QColor(255, 255, 255, 110));
        p.setFont(MyThemeData::font(Scale::sp(28)));
        p.drawText(rect(), Qt::AlignCenter, m_hint);
    }

private:
    QString m_hint;
};
} // namespace

PayDialogFrame::PayDialogFrame(const QString& title, QWidget* parent) : QWidget(parent)
{
    // The frame installs the layout on its parent, so the parent must exist and must not have a
    // layout yet.
    auto* outer = new QVBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
    auto* self = new QVBoxLayout(this);
    self->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1100), Scale::h(880), -1, QColor(0xF2F2F2), this);
    self->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    header->setObjectName(QStringLiteral("header"));
    connect(header, &DialogHeaderBar::closeClicked, this, &PayDialogFrame::closeClicked);
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    // There is no left margin because the picture column brings its own space: of 1100, 450 go to
    // it and 40 to the right margin, which leaves at most 610 for the panel.
    row->setContentsMargins(0, 0, Scale::wi(40), Scale::hi(30));
    auto* left = new QLabel(box);
    left->setFixedWidth(Scale::wi(450));
    left->setAlignment(Qt::AlignCenter);
    QPixmap pic(Scale::wi(120), Scale::wi(120));
    // A new pixmap has undefined contents, so it is cleared before the picture is drawn on it.
    pic.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/images/scan_pay.svg")).render(&p, QRectF(pic.rect()));
    }
    left->setPixmap(pic);
    row->addWidget(left);
    m_right = new QVBoxLayout();
    m_right->setContentsMargins(0, Scale::hi(30), 0, 0);
    // The stretch gives the panel all the width that the fixed picture column leaves.
    row->addLayout(m_right, 1);
    box->body()->addLayout(row, 1);
}

QWidget* PayDialogFrame::amountRow(const QString& payName, const QString& amount, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("amountRow"));
    box->setFixedHeight(Scale::hi(80));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background and rounding on the row itself; without it
    // they would pass to the two labels inside.
    box->setStyleSheet(QStringLiteral("#amountRow { background: #333333; border-radius: %1px; }").arg(Scale::w(8)));
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    auto* name = new QLabel(payName + QStringLiteral(":"), box);
    name->setFont(MyThemeData::font(Scale::sp(28)));
    name->setStyleSheet(QStringLiteral("color: #9CCC65;"));
    auto* value = new QLabel(amount, box);
    value->setObjectName(QStringLiteral("amount"));
    value->setFont(MyThemeData::font(Scale::sp(44), 600, QStringLiteral("DIN")));
    value->setStyleSheet(QStringLiteral("color: white;"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(name);
    // The amount takes the remaining width and is aligned right, so it stays at the row's edge
    // however long the name is.
    l->addWidget(value, 1);
    return box;
}

// The field is a label and takes no input: its owner sets the code as text, and while that is
// empty the hint shows.
QLabel* PayDialogFrame::codeField(const QString& hint, QWidget* parent)
{
    auto* code = new CodeLabel(hint, parent);
    code->setObjectName(QStringLiteral("code"));
    code->setFixedHeight(Scale::hi(80));
    code->setAlignment(Qt::AlignCenter);
    code->setFont(MyThemeData::font(Scale::sp(40), 600, QStringLiteral("DIN")));
    code->setStyleSheet(QStringLiteral("background: rgba(0,0,0,150); color: #FFD54F; border-radius: %1px;").arg(Scale::w(8)));
    return code;
}

// The style sheet carries the paler disabled colours as well, so callers only switch the button
// with setEnabled().
QPushButton* PayDialogFrame::waitButton(const QString& text, bool filled, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(Scale::hi(70));
    b->setFont(MyThemeData::font(Scale::sp(28)));
    const QString on = filled ? QStringLiteral("background: #BA5050; color: white; border: none;")
                              : QStringLiteral("background: transparent; color: #BA5050; border: 2px solid #BA5050;");
    const QString off = filled ? QStringLiteral("background: #D9B3B3; color: #F5F5F5; border: none;")
                               : QStringLiteral("background: transparent; color: #D9B3B3; border: 2px solid #D9B3B3;");
    // The two-argument arg() fills %1 and %2 in one pass, and the next call fills the %3 that is
    // left. The disabled rule sets no radius and keeps that of the general rule.
    b->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: %3px; } QPushButton:disabled { %2 }")
                         .arg(on, off)
                         .arg(Scale::w(8)));
    return b;
}
