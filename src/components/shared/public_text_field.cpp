/*
 * Wraps either a one-line or a multi-line editor, chosen once in the constructor by maxLines, in a
 * tinted box with an optional label above. One of the two editor pointers stays null for the
 * widget's whole life, and the text methods pick whichever exists. Edits from the user and from
 * setText alike come out through the one textChanged signal. The options are kept as live state:
 * changing the error flag or the background rewrites them and styles the box anew. Taps on the
 * editor arrive through an event filter, those on the rest of the field through the mouse
 * handlers.
 */
#include "components/shared/public_text_field.h"
#include <QMouseEvent>
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

PublicTextField::PublicTextField(const QString& label, const QString& hintText, Options options, QWidget* parent)
    : QWidget(parent), m_opt(std::move(options))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!label.isEmpty()) {
        const QString star = m_opt.request ? QStringLiteral("<span style='color:#FF1744'>*</span>") : QString();
        // The label is shown as rich text, so the caller's string is escaped; a "<" in it would
        // otherwise be read as markup.
        m_label = new QLabel(star + QStringLiteral("<span style='color:#757575'>%1</span>").arg(label.toHtmlEscaped()), this);
        m_label->setObjectName(QStringLiteral("fieldLabel"));
        m_label->setFont(MyThemeData::font(Scale::w(24)));
        col->addWidget(m_label);
    }
    col->addSpacing(Scale::hi(14));
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("fieldBox"));
    // Lets this plain widget paint the background that its style sheet gives it.
    m_box->setAttribute(Qt::WA_StyledBackground);
    // Each line after the first adds hi(30): three lines give hi(54) + 2 * hi(30).
    const int boxHeight = m_opt.maxLines == 1 ? Scale::hi(54) : Scale::hi(54) + (m_opt.maxLines - 1) * Scale::hi(30);
    m_box->setFixedHeight(boxHeight);
    col->addWidget(m_box);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(Scale::wi(24), 0, Scale::wi(12), 0);
    row->setSpacing(Scale::wi(8));

    QFont font = m_opt.textStyle.value_or(MyThemeData::font(Scale::w(24)));
    // The hint takes the size of a given textStyle, which therefore has to be set in pixels:
    // pixelSize() is -1 for a font set in points.
    const QFont hintFont = MyThemeData::font(m_opt.textStyle ? m_opt.textStyle->pixelSize() : Scale::w(24), 400, QStringLiteral("AimamaPuHuiTi"));
    const QString editCss = QStringLiteral("background: transparent; border: none; padding: 0;");
    QWidget* input;
    if (m_opt.maxLines == 1) {
        m_line = new QLineEdit(m_box);
        m_line->setObjectName(QStringLiteral("fieldInput"));
        m_line->setPlaceholderText(hintText);
        m_line->setReadOnly(m_opt.readOnly);
        // Hiding the text works for the one-line editor only; the multi-line branch does not look
        // at obscureText.
        if (m_opt.obscureText) {
            m_line->setEchoMode(QLineEdit::Password);
            m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 lineedit-password-character: 8226; }").arg(editCss));
        } else {
            m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(editCss));
        }
        if (m_opt.maxLength)
            m_line->setMaxLength(*m_opt.maxLength);
        m_line->setFont(m_line->text().isEmpty() ? hintFont : font);
        // A line edit draws hint and text in the same font, so the font is switched as the text
        // becomes empty or stops being so.
        connect(m_line, &QLineEdit::textChanged, this, [this, font, hintFont](const QString& t) {
            m_line->setFont(t.isEmpty() ? hintFont : font);
            Q_EMIT textChanged(t);
        });
        input = m_line;
    } else {
        m_multi = new QPlainTextEdit(m_box);
        m_multi->setObjectName(QStringLiteral("fieldInput"));
        m_multi->setPlaceholderText(hintText);
        m_multi->setReadOnly(m_opt.readOnly);
        m_multi->setFont(font);
        m_multi->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(editCss));
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (m_opt.maxLength && m_multi->toPlainText().size() > *m_opt.maxLength) {
                // Without the blocker, putting the shortened text back would enter this handler
                // again. Listeners get one signal, below, with the text already cut. With
                // maxLength 5, "abcdefg" becomes "abcde".
                QSignalBlocker b(m_multi);
                m_multi->setPlainText(m_multi->toPlainText().left(*m_opt.maxLength));
                // Replacing the whole text sends the cursor to the start, so it is moved back to
                // where typing goes on.
                m_multi->moveCursor(QTextCursor::End);
            }
            Q_EMIT textChanged(m_multi->toPlainText());
        });
        // In a text edit the mouse events go to the viewport and not to the edit itself.
        m_multi->viewport()->installEventFilter(this);
        input = m_multi;
    }
    QPalette pal = input->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(0xFF9E9E9E));
    input->setPalette(pal);
    input->installEventFilter(this);
    row->addWidget(input, 1);
    // The clear mark wins over a suffix. As isShowClear is true by default, a caller has to switch
    // it off for the suffix to appear; a suffix that is not used keeps its old parent.
    if (m_opt.isShowClear) {
        m_clear = new QToolButton(m_box);
        m_clear->setObjectName(QStringLiteral("fieldClear"));
        // A tap on the mark leaves the keyboard focus in the editor.
        m_clear->setFocusPolicy(Qt::NoFocus);
        m_clear->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, QColor(0, 0, 0, 138), Scale::w(26))));
        m_clear->setIconSize(QSize(Scale::wi(26), Scale::wi(26)));
        m_clear->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
        // This goes through setText, so it also empties a read-only field and listeners hear of
        // it.
        connect(m_clear, &QToolButton::clicked, this, [this] { setText(QString()); });
        row->addWidget(m_clear);
    } else if (m_opt.suffix) {
        m_opt.suffix->setParent(m_box);
        row->addWidget(m_opt.suffix);
    }
    applyBox();
}

QString PublicTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void PublicTextField::setText(const QString& t)
{
    if (m_line)
        m_line->setText(t);
    else
        m_multi->setPlainText(t);
}

void PublicTextField::setError(bool error)
{
    m_opt.error = error;
    applyBox();
}

void PublicTextField::setBackgroundColor(const QColor& c)
{
    m_opt.backgroundColor = c;
    applyBox();
}

QColor PublicTextField::boxColor() const
{
    // The error tint hides a given background without losing it: once the error is cleared, the
    // stored colour shows again.
    if (m_opt.error)
        return QColor(0xFF, 0x52, 0x52, 51); // red accent at 20 %
    if (m_opt.backgroundColor)
        return *m_opt.backgroundColor;
    QColor c = MyThemeData::lightThemeData().primary;
    c.setAlphaF(0.1f);
    return c;
}

QString PublicTextField::keyboardType() const
{
    if (!m_opt.textType.isEmpty())
        return m_opt.textType;
    return m_opt.maxLines == 1 ? QStringLiteral("text") : QStringLiteral("multiline");
}

void PublicTextField::applyBox()
{
    // The id selector confines the sheet to the box; a bare rule would reach the editor and the
    // buttons inside it too.
    m_box->setStyleSheet(QStringLiteral("#fieldBox { background: %1; border-radius: %2px; }").arg(cssColor(boxColor())).arg(Scale::w(8), 0, 'f', 1));
}

void PublicTextField::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press makes Qt send the matching release here. An ignored press would go on to
    // the parent, and the release with it.
    if (m_opt.onClick)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void PublicTextField::mouseReleaseEvent(QMouseEvent* e)
{
    // A finger that slides off the field before letting go does not count as a tap.
    if (m_opt.onClick && rect().contains(e->position().toPoint()))
        m_opt.onClick();
    else
        QWidget::mouseReleaseEvent(e);
}

bool PublicTextField::eventFilter(QObject* o, QEvent* e)
{
    // The release is reported and then passed on, so the editor still handles the mouse as usual.
    if (e->type() == QEvent::MouseButtonRelease && m_opt.onClick && (o == m_line || (m_multi && o == m_multi->viewport())))
        m_opt.onClick();
    return QWidget::eventFilter(o, e);
}
