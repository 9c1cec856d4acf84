/*
 * Edits the guest count and charge rule of a table's party and hands the edited copy to a
 * callback. The text of m_guests is itself the state of the count: the on-screen keypad and the
 * hardware keys both arrive at onKey, while minus and plus rewrite it as a number. The state of
 * the rule is m_chosen, an id that is empty for no rule; chooseRule sets it and showRule brings
 * the combo box and the clear button in line with it. confirm reads both states, awaits
 * m_onConfirm and then closes the dialog.
 */
#include "components/tables/update_table_counts_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "components/tables/table_open_dialog.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString stepperBoxStyle()
{
    return QStringLiteral("border: 1px solid #D0D0D0; border-radius: %1px; background: white;").arg(Scale::wi(6));
}

// The guests as a whole number; 0 for an empty text or one that is not a number.
qint64 guestsNumber(const QString& text)
{
    // toLongLong leaves ok false for an empty text, for other characters and for a number beyond
    // 64 bits, so all of these become 0, which confirm refuses.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}

QLabel* rowCaption(const QString& t, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(24), 700));
    l->setFixedWidth(Scale::wi(90));
    return l;
}

QPushButton* iconButton(uint glyph, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without focus the button cannot be pressed by a hardware space key after it has been
    // touched.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0xFF187EAD), Scale::sp(34))));
    b->setIconSize(QSize(Scale::spi(34), Scale::spi(34)));
    b->setFixedSize(Scale::wi(72), Scale::hi(68));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return b;
}
} // namespace

UpdateTableCountsDialog::UpdateTableCountsDialog(TableInfoEntity table, OrderEntityTableParty party, std::vector<TableReckonRulesEntity> rules,
                                                 Confirm onConfirm, QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_party(std::move(party)), m_all(std::move(rules)), m_onConfirm(std::move(onConfirm)),
      m_handlerId(Utils::uuid())
{
    setObjectName(QStringLiteral("updateTableCountsDialog"));
    // The current rule stays chosen even where the table no longer allows it.
    if (m_party.reckonId)
        for (const auto& r : m_all)
            if (r.id == m_party.reckonId)
                m_chosen = *m_party.reckonId;
    // Called with the table's own restrictions, so this list can lack the rule just put in
    // m_chosen; showRule handles that case.
    m_offered = TableOpenDialog::offeredRules(m_all, m_table);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1100), -1, -1, Qt::white, this);
    outer->addWidget(box);
    // The party's table name comes first, then the table's own name; with neither, the title is
    // just the suffix.
    auto* header = new DialogHeaderBar(m_party.tableName.value_or(m_table.name.value_or(QString())) + QStringLiteral("-信息修改"), Scale::sp(28),
                                       Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), Scale::hi(30));
    row->setSpacing(Scale::wi(40));
    box->body()->addLayout(row);

    auto* left = new QVBoxLayout();
    left->setSpacing(Scale::hi(24));
    auto* guests = new QHBoxLayout();
    guests->addWidget(rowCaption(QStringLiteral("人数:"), box));
    auto* stepper = new QWidget(box);
    stepper->setObjectName(QStringLiteral("guestsBox"));
    stepper->setAttribute(Qt::WA_StyledBackground);
    // The #guestsBox selector keeps the border on the box itself; a bare style would pass on to
    // the buttons and the field inside.
    stepper->setStyleSheet(QStringLiteral("#guestsBox { %1 }").arg(stepperBoxStyle()));
    auto* sl = new QHBoxLayout(stepper);
    sl->setContentsMargins(0, 0, 0, 0);
    auto* minusB = iconButton(KvGlyph::removeOutlined, "minus", stepper);
    connect(minusB, &QPushButton::clicked, this, [this] { minus(); });
    sl->addWidget(minusB);
    // An absent count gives an empty field, which shows the placeholder, rather than a 0.
    m_guests = new QLineEdit(m_party.counts ? QString::number(*m_party.counts) : QString(), stepper);
    m_guests->setObjectName(QStringLiteral("guests"));
    // typed only through the keypad and the hardware keys
    m_guests->setReadOnly(true);
    m_guests->setFocusPolicy(Qt::NoFocus);
    m_guests->setAlignment(Qt::AlignCenter);
    m_guests->setPlaceholderText(QStringLiteral("请输入人数"));
    m_guests->setFont(MyThemeData::font(Scale::sp(30), 700));
    m_guests->setFixedHeight(Scale::hi(68));
    m_guests->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    sl->addWidget(m_guests, 1);
    auto* plusB = iconButton(KvGlyph::addOutlined, "plus", stepper);
    connect(plusB, &QPushButton::clicked, this, [this] { plus(); });
    sl->addWidget(plusB);
    guests->addWidget(stepper, 1);
    left->addLayout(guests);

    auto* rule = new QHBoxLayout();
    rule->addWidget(rowCaption(QStringLiteral("计费:"), box));
    m_rules = new QComboBox(box);
    m_rules->setObjectName(QStringLiteral("ruleBox"));
    m_rules->setFixedHeight(Scale::hi(68));
    m_rules->setFont(MyThemeData::font(Scale::sp(22)));
    // The width follows a fixed content length instead of the longest title, so a long rule name
    // does not push the keypad aside.
    m_rules->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_rules->setMinimumContentsLength(8);
    // Row i of the combo box is m_offered[i], and chooseRule relies on that, so neither may be
    // sorted or filtered alone.
    for (const auto& r : m_offered)
        m_rules->addItem(r.title.value_or(QString()), r.id.value_or(QString()));
    // activated fires only for a choice made by the user. The setCurrentIndex in showRule does not
    // trigger it, so the two cannot call each other in a loop.
    connect(m_rules, &QComboBox::activated, this, [this](int i) { chooseRule(i); });
    rule->addWidget(m_rules, 1);
    m_clearRule = iconButton(KvGlyph::clear, "clearRule", box);
    m_clearRule->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::clear, QColor(0xFF999999), Scale::sp(28))));
    // -1 is outside the list, which chooseRule takes as no rule.
    connect(m_clearRule, &QPushButton::clicked, this, [this] { chooseRule(-1); });
    rule->addWidget(m_clearRule);
    left->addLayout(rule);
    left->addStretch(1);
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 80, 28, box);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "party of a table"); });
    left->addWidget(m_confirm);
    row->addLayout(left, 1);

    auto* keypad = new QWidget(box);
    keypad->setObjectName(QStringLiteral("keypad"));
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Scale::wi(12));
    const QString keyCss = QStringLiteral("QPushButton { background: #E0E0E0; border: none; border-radius: %1px; color: #333333; font-size: %2px; }"
                                          " QPushButton:pressed { background: #B0B0B0; }")
                               .arg(Scale::wi(8))
                               .arg(Scale::spi(32));
    // The order is the layout, three to a row: "0" has index 10 and lands in row 3, column 1,
    // between "clear" and "del". Each text is also the command passed to onKey and the end of the
    // object name that keyButton looks up.
    const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                           QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("clear"), QStringLiteral("0"), QStringLiteral("del")};
    for (int i = 0; i < keys.size(); ++i) {
        const QString k = keys[i];
        auto* b = new QPushButton(k == QLatin1String("clear") ? QStringLiteral("清空") : k == QLatin1String("del") ? QString() : k, keypad);
        b->setObjectName(QStringLiteral("key_") + k);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(Scale::wi(140), Scale::hi(96));
        b->setStyleSheet(keyCss);
        if (k == QLatin1String("del")) {
            b->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::backspace, QColor(0xFF333333), Scale::w(44))));
            b->setIconSize(QSize(Scale::wi(44), Scale::wi(44)));
        }
        // k is captured by value because the handler outlives the loop's variable.
        connect(b, &QPushButton::clicked, this, [this, k] { onKey(k); });
        grid->addWidget(b, i / 3, i % 3);
    }
    row->addWidget(keypad);
    // Filling an empty combo box can select its first row by itself. This call, made once the box
    // and the clear button exist, replaces that with the party's rule or with none.
    showRule();

    // Without a keyboard service the dialog still works through its on-screen keys. The id is new
    // for each dialog, so the destructor removes just this one's handler.
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_handlerId, [this](const KeyEvent& e) { handleKeyEvent(e); }, this);
}

// The handler captures this, so it must be removed before the dialog is gone, or a later key press
// would reach a dead object.
UpdateTableCountsDialog::~UpdateTableCountsDialog()
{
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_handlerId);
}

QString UpdateTableCountsDialog::guestsText() const { return m_guests->text(); }

QStringList UpdateTableCountsDialog::offeredTitles() const
{
    QStringList out;
    for (int i = 0; i < m_rules->count(); ++i)
        out << m_rules->itemText(i);
    return out;
}

QPushButton* UpdateTableCountsDialog::keyButton(const QString& name) const { return findChild<QPushButton*>(QStringLiteral("key_") + name); }

void UpdateTableCountsDialog::chooseRule(int index)
{
    // Any index outside m_offered clears the choice, so the clear button needs no path of its own.
    m_chosen = index >= 0 && index < int(m_offered.size()) ? m_offered[size_t(index)].id.value_or(QString()) : QString();
    showRule();
}

void UpdateTableCountsDialog::showRule()
{
    // Stays -1 both when no rule is chosen and when the chosen one is not offered; the hint below
    // tells the two cases apart.
    int shown = -1;
    for (size_t i = 0; i < m_offered.size(); ++i)
        if (!m_chosen.isEmpty() && m_offered[i].id == m_chosen)
            shown = int(i);
    // A chosen rule the table no longer offers is not in the list: the box names it all the same.
    QString hint = QStringLiteral("暂无规则");
    if (shown < 0 && !m_chosen.isEmpty())
        for (const auto& r : m_all)
            if (r.id == m_chosen)
                hint = r.title.value_or(QString());
    m_rules->setPlaceholderText(hint);
    // At index -1 the box shows its placeholder. If rule B is chosen but only A and C are offered,
    // shown stays -1 and the box reads B's title, while m_chosen still holds B for confirm.
    m_rules->setCurrentIndex(shown);
    // Depends on m_chosen, not on the row, so a rule that is no longer offered can be cleared too.
    m_clearRule->setVisible(!m_chosen.isEmpty());
}

void UpdateTableCountsDialog::onKey(const QString& key)
{
    if (key == QLatin1String("clear"))
        m_guests->clear();
    else if (key == QLatin1String("del"))
        m_guests->setText(m_guests->text().chopped(m_guests->text().isEmpty() ? 0 : 1));
    else
        m_guests->setText(Utils::virtualNumberKeyboardTextUpdate(m_guests->text(), key));
}

// Never goes below one guest: 5 becomes 4, 1 stays 1, and an empty field counts as 0, gives -1 and
// is raised to 1.
void UpdateTableCountsDialog::minus() { m_guests->setText(QString::number(std::max<qint64>(guestsNumber(m_guests->text()) - 1, 1))); }

// An empty field counts as 0, so the first press gives 1.
void UpdateTableCountsDialog::plus() { m_guests->setText(QString::number(guestsNumber(m_guests->text()) + 1)); }

void UpdateTableCountsDialog::handleKeyEvent(const KeyEvent& e)
{
    // Each key press is followed by a release; taking both would enter every digit twice.
    if (!e.isDown())
        return;
    // Digits and Backspace take the same path as the keypad, so both kinds of input edit the text
    // alike. Enter is not handled: the party is confirmed with the button.
    if (e.isDigit())
        onKey(e.character);
    else if (e.key == Qt::Key_Backspace)
        onKey(QStringLiteral("del"));
    else if (e.key == Qt::Key_Escape)
        DialogHost::cancel(this);
}

QCoro::Task<void> UpdateTableCountsDialog::confirm()
{
    const qint64 guests = guestsNumber(m_guests->text());
    // 0 stands for an empty field, an unreadable one and a typed 0 alike; the dialog stays open so
    // the count can be entered.
    if (guests == 0) {
        ToastUtils::toastInfo(QStringLiteral("请选择人数"));
        co_return;
    }
    // A second press while the callback is still running ends here, so the party is not stored
    // twice. m_busy is set before the first co_await, which leaves no gap between the test and the
    // flag.
    if (m_busy || !m_onConfirm)
        co_return;
    QPointer<UpdateTableCountsDialog> self(this);
    m_busy = true;
    // The edit is made on a copy, so the party's other fields reach the callback as they came and
    // m_party keeps its old values.
    OrderEntityTableParty edited = m_party;
    edited.counts = guests;
    // Inside the dialog an empty id means no rule; the entity expresses that as an absent value.
    edited.reckonId = m_chosen.isEmpty() ? std::nullopt : std::optional<QString>(m_chosen);
    auto store = m_onConfirm(std::move(edited));
    co_await std::move(store);
    // The dialog may have been destroyed during the wait, so this is used only while self is still
    // set. The result true sets this close apart from a cancel.
    if (self)
        DialogHost::finish(this, QVariant(true));
}

QCoro::Task<void> updateTableCountsDialog(QWidget* context, TableInfoEntity table, OrderEntityTableParty party,
                                          std::vector<TableReckonRulesEntity> rules, UpdateTableCountsDialog::Confirm confirm)
{
    auto* d = new UpdateTableCountsDialog(std::move(table), std::move(party), std::move(rules), std::move(confirm));
    auto shown = DialogHost::show<bool>(context, d, false);
    // The result is not passed on: the callback has already run before a confirmed dialog closes,
    // so the caller only waits for the end.
    co_await std::move(shown);
}
