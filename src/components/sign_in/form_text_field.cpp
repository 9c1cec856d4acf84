/*
 * Wraps a line edit with an optional icon, clear button and suffix, and draws its own rule and
 * error line beneath. The error label's text doubles as the error state: setErrorText changes it,
 * and paintEvent picks the rule's colour from it and from the input's focus. Typing and Return in
 * the inner edit are handed on through this widget's own signals.
 */
#include "components/sign_in/form_text_field.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

FormTextField::FormTextField(const QString& hint, Options o, QWidget* parent) : QWidget(parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(6));
    m_row = new QWidget(this);
    m_row->setFixedHeight(Scale::hi(76));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(Scale::wi(6), 0, Scale::wi(6), Scale::hi(2));
    row->setSpacing(Scale::wi(16));
    if (o.icon) {
        auto* icon = new QLabel(m_row);
        icon->setObjectName(QStringLiteral("fieldIcon"));
        icon->setPixmap(Utils::cashFontIcon(o.icon, theme.grey600, Scale::w(34)));
        row->addWidget(icon);
    }
    m_edit = new QLineEdit(m_row);
    m_edit->setObjectName(QStringLiteral("fieldInput"));
    m_edit->setPlaceholderText(hint);
    m_edit->setFont(o.fontFamily.isEmpty() ? MyThemeData::font(Scale::sp(o.fontSize)) : MyThemeData::font(Scale::sp(o.fontSize), 400, o.fontFamily));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; color: #333333; }"));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::PlaceholderText, theme.grey);
    m_edit->setPalette(pal);
    // Zero or less keeps QLineEdit's own limit.
    if (o.maxLength > 0)
        m_edit->setMaxLength(o.maxLength);
    setObscure(o.obscure);
    row->addWidget(m_edit, 1);
    if (o.clearButton) {
        auto* clear = new QToolButton(m_row);
        clear->setObjectName(QStringLiteral("fieldClear"));
        // Keeps the focus in the input when the button is tapped, so typing can go on at once.
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setCursor(Qt::PointingHandCursor);
        clear->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::clear, theme.grey, Scale::w(30))));
        clear->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
        clear->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
        connect(clear, &QToolButton::clicked, this, [this] {
            m_edit->clear();
            // QLineEdit sends textEdited for the user's typing but not for clear(), so the signal
            // is sent by hand for listeners to learn of the empty text.
            Q_EMIT textEdited(QString());
        });
        row->addWidget(clear);
    }
    if (o.suffix) {
        // The row becomes the suffix's parent and so deletes it along with itself.
        o.suffix->setParent(m_row);
        row->addWidget(o.suffix);
    }
    col->addWidget(m_row);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setFont(MyThemeData::font(Scale::sp(22)));
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F; background: transparent;"));
    // The height is fixed even when there is no message, so the form does not shift when an error
    // comes or goes.
    m_error->setFixedHeight(Scale::hi(30));
    col->addWidget(m_error);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &FormTextField::textEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &FormTextField::returnPressed);
}

bool FormTextField::eventFilter(QObject* o, QEvent* e)
{
    // The focus belongs to the inner edit, but the rule is painted by this widget, which must
    // therefore be told to repaint. The event is only watched and still reaches the edit.
    if (o == m_edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(o, e);
}

QString FormTextField::text() const { return m_edit->text(); }

void FormTextField::setText(const QString& t)
{
    // Setting the same text again would move the cursor to the end and drop the selection, so an
    // equal text is skipped.
    if (m_edit->text() != t)
        m_edit->setText(t);
}

void FormTextField::setObscure(bool obscure) { m_edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal); }

void FormTextField::setErrorText(const QString& message)
{
    m_error->setText(message);
    update();
}

QString FormTextField::errorText() const { return m_error->text(); }

void FormTextField::paintEvent(QPaintEvent*)
{
    // The rule under the input: red while the field fails, the primary colour while focused.
    QPainter p(this);
    const ThemeData theme = MyThemeData::lightThemeData();
    QColor c = theme.divider;
    int thick = 1;
    // An error outranks focus: a failing field stays red while it is being corrected, until
    // setErrorText is given an empty text.
    if (!m_error->text().isEmpty()) {
        c = QColor(0xFFD32F2F);
        thick = 2;
    } else if (m_edit->hasFocus()) {
        c = theme.primary;
        thick = 2;
    }
    const int y = m_row->geometry().bottom();
    p.fillRect(QRect(0, y - thick + 1, width(), thick), c);
}
