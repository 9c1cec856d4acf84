/*
 * Shows the cash-desk settings as a read-only card beside a card for uploading the log. The
 * constructor builds the fixed parts once and subscribes to the controller's state: a new log size
 * only changes the button's text, while a new configuration runs rebuild(), which throws away the
 * setting lines and makes them again. Each chip and toggle carries its line's label in a "line"
 * property. The query methods at the end use those properties and the object names to read the
 * answer back from the widgets, so they report what is on screen, not what the configuration
 * holds.
 */
#include "page/sign_in/system_config_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/system_config_controller.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Maps a stored asset path to the built-in resources by swapping the seven characters of "assets/"
// for ":/": "assets/images/bg1.jpg" becomes ":/images/bg1.jpg". Other paths come back unchanged
// and are opened as they are.
QString assetResource(const QString& path)
{
    return path.startsWith(QLatin1String("assets/")) ? QStringLiteral(":/") + path.mid(7) : path;
}

// Returns the card and hands out its layout through body, so callers add their content below the
// title. The title is item 0 of that layout, and rebuild() counts on it staying there.
QWidget* whiteCard(const QString& title, const char* name, QWidget* parent, QVBoxLayout** body)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the card's object name; without that selector the white background and
    // rounding would also reach the widgets inside.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(QString::fromLatin1(name)).arg(Scale::w(10), 0, 'f', 1));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(Scale::wi(40), Scale::hi(30), Scale::wi(40), Scale::hi(40));
    col->setSpacing(Scale::hi(30));
    auto* t = new QLabel(title, card);
    t->setObjectName(QStringLiteral("cardTitle"));
    t->setFont(MyThemeData::font(Scale::sp(32), 600));
    t->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    col->addWidget(t);
    *body = col;
    return card;
}

QLabel* chip(const QString& text, bool selected, QWidget* parent)
{
    auto* c = new QLabel(text, parent);
    c->setObjectName(QStringLiteral("chip"));
    // Kept as a property because selectedChips() needs it; the colours alone could not be queried.
    c->setProperty("selected", selected);
    c->setAlignment(Qt::AlignCenter);
    c->setMinimumWidth(Scale::wi(96));
    c->setFixedHeight(Scale::hi(56));
    c->setFont(MyThemeData::font(Scale::sp(26)));
    c->setStyleSheet(selected ? QStringLiteral("QLabel { background: #8C8C8C; color: white; border-radius: 6px; padding: 0 16px; }")
                              : QStringLiteral("QLabel { background: #EEEEEE; color: #212121; border-radius: 6px; padding: 0 16px; }"));
    return c;
}
} // namespace

SystemConfigPage::SystemConfigPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<SystemConfigController>())
{
    const QString bg = PreferenceUtils::instance().getString(PreferencesKey::bg, QStringLiteral("assets/images/bg1.jpg"));
    m_background = QPixmap(assetResource(bg));
    // A saved picture that is missing or unreadable leaves a null pixmap, so the built-in one
    // takes its place.
    if (m_background.isNull())
        m_background = QPixmap(QStringLiteral(":/images/bg1.jpg"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("系统配置"), HeaderSources::current(), this));
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(30);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    QVBoxLayout* left = nullptr;
    m_settings = whiteCard(QStringLiteral("基础配置"), "settingsCard", this, &left);
    m_lines = left;
    // The stretches 3 and 2 split the width 60 to 40. Aligning to the top lets each card keep its
    // own height instead of growing to match the other.
    row->addWidget(m_settings, 3, Qt::AlignTop);
    QVBoxLayout* right = nullptr;
    auto* logs = whiteCard(QStringLiteral("错误日志"), "logCard", this, &right);
    auto* icon = new QLabel(logs);
    icon->setObjectName(QStringLiteral("logIcon"));
    icon->setPixmap(Utils::cashFontIcon(KvGlyph::logFile, MyThemeData::lightThemeData().primary, Scale::w(180)));
    right->addWidget(icon, 0, Qt::AlignHCenter);
    m_upload = primaryButton(QString(), QStringLiteral("upload"), 76, 28, logs, true);
    right->addWidget(m_upload);
    right->addStretch(1);
    row->addWidget(logs, 2, Qt::AlignTop);
    col->addLayout(row);
    col->addStretch(1);
    // Without a controller there is nothing to show or subscribe to, and the settings card keeps
    // only its title.
    if (!m_controller)
        return;
    SystemConfigController* c = m_controller;
    auto size = [this, c] { m_upload->setText(QStringLiteral("上传日志(") + c->state.logSize.get() + QStringLiteral("KB)")); };
    // Run once by hand for the size already known; the subscription covers later changes.
    size();
    c->state.logSize.listen(this, size);
    c->state.cashConfig.listen(this, [this] { rebuild(); });
    connect(m_upload, &QPushButton::clicked, this, [c] { spawn(c->uploadLogFile(), "log upload"); });
    rebuild();
}

void SystemConfigPage::rebuild()
{
    // Everything below the card's title is made anew from the settings.
    while (m_lines->count() > 1) {
        // Taking item 1 moves the next one into its place, so the index stays fixed and the loop
        // ends when only the title is left.
        QLayoutItem* item = m_lines->takeAt(1);
        if (item->layout()) {
            // Deleting a layout does not delete the widgets it manages, as they belong to the
            // card. They are deleted here one by one; a stretch has no widget, and deleting null
            // does nothing. Immediate deletion also means a search by name cannot find chips of
            // the previous configuration.
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    const CashConfigEntity cfg = m_controller ? m_controller->state.cashConfig.get() : CashConfigEntity();
    const ThemeData theme = MyThemeData::lightThemeData();
    auto line = [&](const QString& label) {
        auto* r = new QHBoxLayout();
        r->setSpacing(Scale::wi(16));
        auto* l = new QLabel(label, m_settings);
        l->setObjectName(QStringLiteral("lineLabel"));
        // One width for all labels makes the values start in the same column.
        l->setFixedWidth(Scale::wi(200));
        l->setFont(MyThemeData::font(Scale::sp(28)));
        l->setStyleSheet(QStringLiteral("color: #757575; background: transparent;"));
        r->addWidget(l);
        m_lines->addLayout(r);
        return r;
    };
    // Adds a line with one chip per text and marks the one at index selected; -1 matches no index
    // and leaves all of them plain.
    auto chips = [&](const QString& label, const QStringList& texts, int selected) {
        QHBoxLayout* r = line(label);
        for (int i = 0; i < texts.size(); ++i) {
            QLabel* c = chip(texts[i], i == selected, m_settings);
            c->setProperty("line", label);
            r->addWidget(c);
        }
        r->addStretch(1);
    };
    auto toggle = [&](const QString& label, bool on) {
        QHBoxLayout* r = line(label);
        auto* t = new AnimatedToggle({QStringLiteral("开启"), QStringLiteral("关闭")}, nullptr, Scale::w(200), Scale::h(56), Scale::sp(24),
                                     QColor(0xFFEEEEEE), theme.primary, on, Qt::white, AnimatedToggleShape::standard, m_settings);
        t->setObjectName(QStringLiteral("toggle"));
        t->setProperty("line", label);
        r->addWidget(t);
        r->addStretch(1);
    };
    // There is one chip only, so any other currency, such as "$", shows it unselected.
    chips(QStringLiteral("货币符号"), {QStringLiteral("￥")}, cfg.currency == QStringLiteral("￥") ? 0 : -1);
    // The number of decimals doubles as the chip's index: 2 selects "0.00". A value outside 0 to
    // 2, say 3, becomes -1 and selects nothing. The range is tested before the cast to int.
    const int digits = cfg.decimalsDigits >= 0 && cfg.decimalsDigits <= 2 ? int(cfg.decimalsDigits) : -1;
    chips(QStringLiteral("保留小数位"), {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00")}, digits);
    // Any positive value counts as on here, while the voice notification below is on only at
    // exactly 1: a 5 would show the first as on and the second as off.
    toggle(QStringLiteral("自动锁屏"), cfg.autoLockScreen > 0);
    toggle(QStringLiteral("语音通知"), cfg.voiceNotification == 1);
    QHBoxLayout* r = line(QStringLiteral("备用金"));
    // Uses the configured currency as it stands, even when the chip above does not match it.
    auto* amount = new QLabel(cfg.currency + Utils::formatMoneyBySystem(cfg.prepareAmount), m_settings);
    amount->setObjectName(QStringLiteral("prepareAmount"));
    amount->setFont(MyThemeData::font(Scale::sp(34), 500, QStringLiteral("DIN")));
    amount->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    r->addWidget(amount);
    r->addStretch(1);
}

QStringList SystemConfigPage::selectedChips(const QString& label) const
{
    QStringList r;
    // The labels must be compared because the chips of all lines share one object name. The result
    // holds at most one text per line, and none if the setting matched no chip.
    for (QLabel* c : m_settings->findChildren<QLabel*>(QStringLiteral("chip")))
        if (c->property("line").toString() == label && c->property("selected").toBool())
            r << c->text();
    return r;
}

QString SystemConfigPage::toggleText(const QString& label) const
{
    // An unknown label falls through to the empty string, which differs from both positions.
    for (AnimatedToggle* t : m_settings->findChildren<AnimatedToggle*>(QStringLiteral("toggle")))
        if (t->property("line").toString() == label)
            return t->position() ? QStringLiteral("开启") : QStringLiteral("关闭");
    return QString();
}

QString SystemConfigPage::prepareAmountText() const
{
    auto* l = m_settings->findChild<QLabel*>(QStringLiteral("prepareAmount"));
    // Empty as long as rebuild() has not yet made the amount label.
    return l ? l->text() : QString();
}

void SystemConfigPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Stretches the picture to the page's size without keeping its proportions.
    p.drawPixmap(rect(), m_background);
}
