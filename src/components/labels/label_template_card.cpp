/*
 * Lays out one template card as a column of name, picture and buttons. The card carries out none
 * of the actions itself: a click on a button is passed on as one of its signals, and the receiver
 * can read the template from the copy the card keeps. The picture arrives finished and is only
 * scaled and cut when painted.
 */
#include "components/labels/label_template_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/elided_label.h"
#include "service/printer/canvas_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The picture, shown at 0.7 from its top-left corner and cut at the panel's edge.
class Thumbnail : public QWidget {
public:
    Thumbnail(QImage picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture)) { setObjectName(QStringLiteral("thumbnail")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setClipRect(rect());
        // The white ground is already filled at this point, so a missing picture leaves an empty
        // white panel.
        if (m_picture.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The scaling acts on what is drawn afterwards: a picture 500 pixels wide takes up 350.
        // The clip was set before it and stays at the panel's real size.
        p.scale(0.7, 0.7);
        p.drawImage(QPointF(0, 0), m_picture);
    }

private:
    QImage m_picture;
};
} // namespace

LabelTemplateCard::LabelTemplateCard(const LabelPrintTemplateConfigEntity& tpl, bool preset, QImage picture, QWidget* parent)
    : QWidget(parent), m_tpl(tpl)
{
    setObjectName(QStringLiteral("templateCard"));
    // A QWidget subclass does not paint a style sheet's background and border unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    const QString family = CanvasUtils::fontFamily();
    // The button rules with an object name are more specific than the general one, so they win for
    // "choose" and "delete"; renaming those buttons below would lose their colours. One value
    // fills each number wherever it occurs, so the primary colour passed once serves border, text
    // and filled button.
    setStyleSheet(QStringLiteral("#templateCard { background: #F7F7F7; border: 1px solid #E5E5E5; border-radius: %1px; }"
                                 "#templateCard QPushButton { border: 1px solid %2; border-radius: %3px; background: white; color: %2;"
                                 " font-size: %4px; font-family: '%5'; padding: 0 %6px; }"
                                 "#templateCard QPushButton#choose { background: %2; color: white; }"
                                 "#templateCard QPushButton#delete { border-color: #E53935; color: #E53935; }")
                      .arg(Scale::wi(8))
                      .arg(MyThemeData::lightThemeData().primary.name())
                      .arg(Scale::wi(6))
                      .arg(Scale::spi(20))
                      .arg(family)
                      .arg(Scale::wi(10)));
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(14);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(10));
    m_name = new ElidedLabel(tpl.name, this);
    m_name->setObjectName(QStringLiteral("cardName"));
    QFont f(family);
    f.setPixelSize(Scale::spi(24));
    m_name->setFont(f);
    m_name->setStyleSheet(QStringLiteral("color: #333333; background: transparent; border: none;"));
    // The label may shorten a long name; the tool tip still gives it in full.
    m_name->setToolTip(tpl.name);
    col->addWidget(m_name);
    m_preview = new Thumbnail(std::move(picture), this);
    // The only stretch in the column, so the picture gets the height that the name and the buttons
    // leave.
    col->addWidget(m_preview, 1);
    auto* row = new QHBoxLayout();
    row->setSpacing(Scale::wi(10));
    row->addStretch(1);
    // Makes a button and connects its click straight to the card's signal, without a slot between.
    // The object name does double duty: the style sheet picks colours by it and button() finds the
    // button by it.
    auto add = [&](const QString& text, const char* name, void (LabelTemplateCard::*signal)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedHeight(Scale::hi(44));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, signal);
        row->addWidget(b);
    };
    // Buttons appear from left to right in the order of these calls, pushed to the right edge by
    // the stretch, with "choose" last in both cases.
    if (preset) {
        add(QStringLiteral("复制"), "copy", &LabelTemplateCard::copyClicked);
    } else {
        add(QStringLiteral("删除"), "delete", &LabelTemplateCard::deleteClicked);
        add(QStringLiteral("编辑"), "edit", &LabelTemplateCard::editClicked);
    }
    add(QStringLiteral("选择"), "choose", &LabelTemplateCard::chooseClicked);
    col->addLayout(row);
}

QString LabelTemplateCard::nameText() const { return m_tpl.name; }

// Looks for push buttons only, so the name of another child, such as "thumbnail", gives null as
// well.
QPushButton* LabelTemplateCard::button(const QString& name) const { return findChild<QPushButton*>(name); }
