/*
 * Lets a cashier type an amount on an on-screen keypad or the hardware keys and stores it through
 * MainController. Both inputs meet in onKey(), which edits m_text and mirrors it into the
 * read-only field, so m_text is the value and the field only its picture. confirm() parses m_text,
 * hands the number over and finishes the dialog; the close button and Escape cancel it without
 * storing. The hardware handler is registered at the end of the constructor and withdrawn in the
 * destructor, under the same id. pettyCashDialog() wraps showing and waiting for callers.
 */
#include "components/checkout/petty_cash_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "controller/cashier/main_controller.h"
#include "service/keyboard_service.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The text starts as the current amount, so confirming at once stores that amount again. m_handler
// is a fresh id for this dialog, which lets the destructor withdraw its own key handler and no
// other.
PettyCashDialog::PettyCashDialog(double current, QWidget* parent)
    : QWidget(parent), m_text(Utils::endInteger(current)), m_handler(Utils::uuid())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(860), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("备用金"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(40), Scale::hi(30), Scale::wi(40), Scale::hi(30));
    col->setSpacing(Scale::hi(20));
    auto* line = new QHBoxLayout();
    auto* sign = new QLabel(CashConfigHolder::current().currency, box);
    sign->setFont(MyThemeData::font(Scale::sp(40), 600));
    line->addWidget(sign);
    // Read-only: the keypad and the hardware keys type into it; empty, it shows its hint.
    m_amount = new QLineEdit(box);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setReadOnly(true);
    m_amount->setFocusPolicy(Qt::NoFocus);
    m_amount->setFrame(false);
    m_amount->setPlaceholderText(QStringLiteral("请输入备用金"));
    m_amount->setFixedHeight(Scale::hi(90));
    m_amount->setFont(MyThemeData::font(Scale::sp(50), 700, QStringLiteral("DIN")));
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 2px solid #E0E0E0; background: transparent; }"));
    line->addWidget(m_amount, 1);
    col->addLayout(line);
    auto* grid = new QGridLayout();
    grid->setSpacing(Scale::wi(14));
    // The order of the list is the order on screen, and each entry is also the key name that
    // onKey() receives and the tail of the button's object name.
    const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("."), QStringLiteral("0"), QStringLiteral("del")};
    for (int i = 0; i < keys.size(); ++i) {
        // "del" gets no caption because an icon is set for it below; its name still goes into the
        // object name and the click.
        auto* b = new QPushButton(keys[i] == QLatin1String("del") ? QString() : keys[i], box);
        b->setObjectName(QStringLiteral("key_") + keys[i]);
        // The keypad takes no focus, so a button tapped last cannot be pressed again by the space
        // bar.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(90));
        b->setFont(MyThemeData::font(Scale::sp(36), 500, QStringLiteral("DIN")));
        b->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; border: none; border-radius: 8px; } QPushButton:pressed { background: #BDBDBD; }"));
        if (keys[i] == QLatin1String("del")) {
            b->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::backspace, QColor(0x333333), Scale::w(44))));
            b->setIconSize(QSize(Scale::wi(44), Scale::wi(44)));
        }
        // The click comes long after the loop and its list are gone, so the lambda holds its own
        // copy of the key name.
        const QString k = keys[i];
        connect(b, &QPushButton::clicked, this, [this, k] { onKey(k); });
        // Three keys to a row: index 9 (".") lands in row 3, column 0, and index 11 ("del") in row
        // 3, column 2.
        grid->addWidget(b, i / 3, i % 3);
    }
    col->addLayout(grid);
    col->addStretch(1);
    auto* ok = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 80, 30, box);
    connect(ok, &QPushButton::clicked, this, &PettyCashDialog::confirm);
    col->addWidget(ok);
    box->body()->addLayout(col, 1);
    // Shows the starting amount; from here on onKey() keeps the field in step with m_text.
    m_amount->setText(m_text);

    // Hardware keys, on key-down only: digits, Enter, Backspace, Escape (the point does nothing).
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_handler, [this](const KeyEvent& e) {
            if (e.kind != KeyEventKind::down)
                return;
            // Digits and Backspace go through onKey() like the tapped keys, so both inputs follow
            // the same editing rules. Backspace is passed on only while there is text to delete.
            if (e.isDigit())
                onKey(e.character);
            else if (e.isAnyEnter())
                confirm();
            else if (e.key == Qt::Key_Backspace && !m_text.isEmpty())
                onKey(QStringLiteral("del"));
            else if (e.key == Qt::Key_Escape)
                DialogHost::cancel(this);
        }, this);
}

// The handler's lambda uses this dialog, so it must not stay registered once the dialog is gone.
// The service is looked up again because it may be absent here as well as in the constructor.
PettyCashDialog::~PettyCashDialog()
{
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_handler);
}

// The helper returns the whole new text for the old text and one key; what it refuses or limits is
// decided there, not here.
void PettyCashDialog::onKey(const QString& key)
{
    m_text = Utils::virtualNumberKeyboardTextUpdate(m_text, key);
    m_amount->setText(m_text);
}

void PettyCashDialog::confirm()
{
    // Text that does not parse as a decimal is stored as 0. Without a MainController nothing is
    // stored, yet the dialog still finishes as confirmed.
    const auto v = Decimal::parseText(m_text);
    if (auto* main = MainController::find())
        main->setPrepareAmount(v ? v->toDouble() : 0.0);
    DialogHost::finish(this, true);
}

QCoro::Task<void> pettyCashDialog(double current)
{
    // The bool result is dropped: a caller learns that the dialog has closed, not whether the
    // amount was confirmed or cancelled.
    auto shown = DialogHost::show<bool>(nullptr, new PettyCashDialog(current));
    co_await std::move(shown);
}
