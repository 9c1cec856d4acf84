/*
 * Builds the twelve keys from a list of names and reports presses to one callback. Digits report
 * on click; delete works from its pressed and released signals together with a one-shot timer, and
 * m_held tells the release whether the hold has already been reported. The owner applies the
 * reported names to its own text.
 */
#include "components/shared/keypad/digit_keypad.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QGridLayout>
#include <QPushButton>

DigitKeypad::DigitKeypad(OnKey onKey, double keyHeight, QWidget* parent) : QWidget(parent), m_onKey(std::move(onKey))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Scale::wi(12));
    m_hold = Clock::current().createTimer(this);
    m_hold->setSingleShot(true);
    connect(m_hold, &Timer::timeout, this, [this] {
        // Set before the callback, so that the release that follows sends no extra "del".
        m_held = true;
        if (m_onKey)
            m_onKey(QStringLiteral("clear"));
    });
    const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("idle"), QStringLiteral("0"), QStringLiteral("del")};
    const int icon = Scale::wi(40);
    for (int i = 0; i < keys.size(); ++i) {
        const QString k = keys[i];
        // Digit names are one character long; "idle" and "del" are longer and get an icon in place
        // of a label.
        const bool digit = k.size() == 1;
        auto* b = new QPushButton(digit ? k : QString(), this);
        b->setObjectName(QStringLiteral("key_") + k);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(int(keyHeight));
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid #E0E0E0; border-radius: 8px;"
                                        " font-size: %1px; font-weight: 600; } QPushButton:pressed { background: #E0E0E0; }")
                             .arg(Scale::spi(34)));
        if (!digit) {
            b->setIcon(QIcon(Utils::cashFontIcon(k == QLatin1String("del") ? KvGlyph::backspace : 0xEC1E, QColor(0x333333), icon)));
            b->setIconSize(QSize(icon, icon));
        }
        if (digit)
            connect(b, &QPushButton::clicked, this, [this, k] {
                if (m_onKey)
                    m_onKey(k);
            });
        else if (k == QLatin1String("del")) {
            // Released after 200 ms, the timer is stopped and one "del" goes out. Held past 600
            // ms, the timer has sent "clear" and the release stays silent.
            connect(b, &QPushButton::pressed, this, [this] {
                m_held = false;
                m_hold->start(kLongPressMs);
            });
            connect(b, &QPushButton::released, this, [this] {
                m_hold->stop();
                if (!m_held && m_onKey)
                    m_onKey(QStringLiteral("del"));
                m_held = false;
            });
        }
        // Index 10, the "0" key, gives row 3 and column 1, the middle of the last row.
        grid->addWidget(b, i / 3, i % 3);
    }
}

QPushButton* DigitKeypad::keyButton(const QString& name) const { return findChild<QPushButton*>(QStringLiteral("key_") + name); }
