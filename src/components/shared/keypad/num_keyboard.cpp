/*
 * Lays out a 4 x 4 key grid and turns both taps and physical key events into key names for one
 * callback. On-screen keys call report() directly, while hardware keys arrive from the
 * KeyboardService hub through handleKeyEvent(), which filters them first. The handler is
 * registered in the constructor under a per-instance id and removed in the destructor by the same
 * id. If the service is absent, the on-screen keys still work.
 */
#include "components/shared/keypad/num_keyboard.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "service/keyboard_service.h"
#include "utils/utils.h"
#include <QGridLayout>
#include <QPushButton>

NumKeyboard::NumKeyboard(OnKey onKey, double height, QString clearText, QString confirmText, QColor confirmColor,
                         std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent), m_onKey(std::move(onKey)), m_id(Utils::uuid())
{
    setFixedHeight(int(height + 0.5));
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(padding.value_or(QMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(20))));
    grid->setHorizontalSpacing(int(PublicStyle::minSpacing() + 0.5));
    grid->setVerticalSpacing(int(PublicStyle::minRunSpacing() + 0.5));
    const QString keyCss = QStringLiteral("QPushButton { background: #E0E0E0; border: none; border-radius: %1px; color: rgba(0,0,0,222); padding: 0; }"
                                          " QPushButton:pressed { background: #B0B0B0; }")
                               .arg(PublicStyle::radius(), 0, 'f', 1);
    QFont keyFont = MyThemeData::font(Scale::sp(34), 500, QStringLiteral("DIN"));
    // The click goes through report(), which reads m_onKey at that moment, so a callback swapped
    // in by setOnKey() takes effect at once. The object name built here is what keyButton() looks
    // up.
    auto makeKey = [&](const QString& name, const QString& label, int row, int col, int rowSpan = 1, int colSpan = 1) {
        auto* b = new QPushButton(label, this);
        b->setObjectName(QStringLiteral("key_") + name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(keyCss);
        b->setFont(keyFont);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QPushButton::clicked, this, [this, name] { report(name); });
        grid->addWidget(b, row, col, rowSpan, colSpan);
        return b;
    };
    for (int i = 0; i < 9; ++i)
        makeKey(QString::number(i + 1), QString::number(i + 1), i / 3, i % 3);
    // Zero covers columns 0 and 1 of the last row and the point column 2; confirm covers rows 2
    // and 3 of column 3, so the grid has no gaps.
    makeKey(QStringLiteral("0"), QStringLiteral("0"), 3, 0, 1, 2);
    auto* point = makeKey(QStringLiteral("."), QString(), 3, 2);
    point->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::point, QColor(0, 0, 0, 222), Scale::sp(14))));
    point->setIconSize(QSize(Scale::spi(14), Scale::spi(14)));
    auto* del = makeKey(QStringLiteral("del"), QString(), 0, 3);
    del->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::backspace, QColor(0, 0, 0, 222), Scale::w(50))));
    del->setIconSize(QSize(Scale::wi(50), Scale::wi(50)));
    makeKey(QStringLiteral("clear"), clearText, 1, 3);
    auto* ok = makeKey(QStringLiteral("enter"), confirmText, 2, 3, 2, 1);
    // A default QColor is invalid and selects the theme's primary colour.
    const QColor fill = confirmColor.isValid() ? confirmColor : theme.primary;
    ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; color: %3; }")
                          .arg(cssColor(fill)).arg(PublicStyle::radius(), 0, 'f', 1).arg(cssColor(theme.surface)));
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < 4; ++r)
        grid->setRowStretch(r, 1);

    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_id, [this](const KeyEvent& e) { handleKeyEvent(e); }, this);
}

NumKeyboard::~NumKeyboard()
{
    // The registered lambda holds a raw this, so it must leave the hub before the object goes. The
    // hub is looked up again and checked, as it may be gone by now.
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_id);
}

QPushButton* NumKeyboard::keyButton(const QString& name) const { return findChild<QPushButton*>(QStringLiteral("key_") + name); }

void NumKeyboard::report(const QString& name)
{
    if (m_onKey)
        m_onKey(name);
}

namespace {
// A field the cashier types free text into (a name, a remark) has the focus: its keys are its own.
bool freeTextHasFocus()
{
    // A read-only field such as the one from keypadField() does not count, so keypad entry keeps
    // working there. With no focus widget the casts all give null and the result is false.
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return !rich->isReadOnly();
    return false;
}
} // namespace

void NumKeyboard::handleKeyEvent(const KeyEvent& e)
{
    // Escape still closes the dialog.
    if (e.key != Qt::Key_Escape && freeTextHasFocus())
        return;
    // The first press of a key is handled here. A digit or Enter held down is reported once,
    // because its repeats match neither branch.
    if (e.kind == KeyEventKind::down) {
        if (e.isDigit() || e.character == QLatin1String(".")) {
            report(e.character);
            return;
        }
        if (e.isAnyEnter())
            report(QStringLiteral("enter"));
        else if (e.key == Qt::Key_Backspace)
            report(QStringLiteral("del"));
        else if (e.key == Qt::Key_Escape)
            report(QStringLiteral("esc"));
    } else if (e.kind == KeyEventKind::repeat && e.key == Qt::Key_Backspace) {
        // Backspace is the one key whose repeats count, so holding it keeps deleting.
        report(QStringLiteral("del"));
    }
}
