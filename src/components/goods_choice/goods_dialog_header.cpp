/*
 * Lays out a goods' picture, three text lines and a close button on a painted band. The lines
 * start hidden and appear once setLine() or setHtmlLine() fills them, so a dialog shows just the
 * ones it needs. The close button only emits closeClicked; closing is up to the dialog.
 */
#include "components/goods_choice/goods_dialog_header.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/network_image.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

GoodsDialogHeader::GoodsDialogHeader(const QString& coverImg, double pictureSide, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("goodsDialogHeader"));
    auto* row = new QHBoxLayout(this);
    const int pad = Scale::wi(24);
    row->setContentsMargins(pad, pad, 0, pad);
    row->setSpacing(Scale::wi(24));
    // The side is taken in pixels, already scaled, and rounded to the nearest one: 119.6 becomes
    // 120.
    const QSize side(int(pictureSide + 0.5), int(pictureSide + 0.5));
    auto* picture = new NetworkImage(coverImg.isEmpty() ? QString() : Utils::resizeImg(coverImg), imageErrorPicture(side), side, this);
    picture->setObjectName(QStringLiteral("goodsPicture"));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout();
    col->setSpacing(Scale::hi(10));
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new QLabel(this);
        m_lines[i]->setObjectName(QStringLiteral("headerLine%1").arg(i));
        m_lines[i]->setFont(MyThemeData::font(Scale::sp(i == 0 ? 32 : 24), i == 0 ? 700 : 400, QStringLiteral("AimamaPuHuiTi")));
        m_lines[i]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // Fixed to rich text because both setters store HTML, and automatic detection could take a
        // line without tags for plain text.
        m_lines[i]->setTextFormat(Qt::RichText);
        m_lines[i]->hide();
        col->addWidget(m_lines[i]);
    }
    col->addStretch(1);
    row->addLayout(col, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("dialogClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, Qt::white, Scale::w(32))));
    m_close->setIconSize(QSize(Scale::wi(32), Scale::wi(32)));
    m_close->setFixedSize(Scale::wi(74), Scale::wi(74));
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, &GoodsDialogHeader::closeClicked);
}

void GoodsDialogHeader::setLine(int i, const QString& text)
{
    // Rich text would fold the blanks that set the parts of a line apart.
    setHtmlLine(i, text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}

// i runs from 0 to 2. The line is shown even when html is empty, and no method here hides it
// again.
void GoodsDialogHeader::setHtmlLine(int i, const QString& html)
{
    m_lines[i]->setText(html);
    m_lines[i]->setVisible(true);
}

// Gives back what the user reads instead of the stored HTML: the document drops tags and resolves
// entities, and non-breaking blanks become ordinary ones, so "A & B" set through setLine() returns
// as "A & B".
QString GoodsDialogHeader::lineText(int i) const
{
    QTextDocument d;
    d.setHtml(m_lines[i]->text());
    return d.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

void GoodsDialogHeader::paintEvent(QPaintEvent*) { DialogHeaderBar::paintBar(this); }
