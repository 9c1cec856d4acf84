/*
 * Lets the cashier find a member or register a new one, and hands the result back as JSON text
 * through DialogHost, which searchMemberDialog turns into an entity again. On the search page
 * keypad keys build m_search, search fills m_results, and choosing a row runs pick, which loads
 * the member by id and finishes the dialog. On the register page submit checks the form, creates
 * the member and finishes with its record. search, pick and sendCode can outlast the widget, so
 * each takes a QPointer before waiting and checks it afterwards.
 */
#include "components/members/search_member_dialog.h"
#include "api/member_api.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "components/shared/data_null.h"
#include "components/shared/date_picker/date_picker.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_text_field.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/member_list_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace P = MemberViewParts;

namespace {
QString primary() { return MyThemeData::lightThemeData().primary.name(); }

// Chosen is filled with the theme's primary colour, not chosen is white with an outline. The sheet
// holds the complete look, so a change of choice just sets it again.
QString choiceStyle(bool on)
{
    return on ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; font-size: %3px; padding: 0 %4px; }")
                    .arg(primary())
                    .arg(Scale::hi(8))
                    .arg(Scale::spi(22))
                    .arg(Scale::wi(20))
              : QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid #BDBDBD; border-radius: %1px; font-size: %2px; padding: 0 %3px; }")
                    .arg(Scale::hi(8))
                    .arg(Scale::spi(22))
                    .arg(Scale::wi(20));
}

// Comes without colours; showTab or paintChoices applies choiceStyle once the selection is known.
QPushButton* choiceButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(Scale::hi(56));
    return b;
}

// Goes through the member list controller if there is one, and otherwise asks the backend itself
// under a loading indicator. On that second path a reply without an id counts as no member.
QCoro::Task<std::optional<MemberInfoEntity>> memberById(QString id)
{
    if (auto* c = MemberListController::find()) {
        auto ask = c->searchMemberById(id);
        co_return co_await std::move(ask);
    }
    ToastUtils::showLoading();
    auto ask = member_api::searchMemberById(id);
    std::optional<MemberInfoEntity> m = co_await std::move(ask);
    ToastUtils::dismiss();
    co_return m && m->id ? m : std::nullopt;
}
} // namespace

SearchMemberDialog::SearchMemberDialog(std::vector<MemberLevelEntity> levels, bool isAdd, bool needsSms, QWidget* parent)
    : QWidget(parent), m_levels(std::move(levels)), m_needsSms(needsSms)
{
    // The first level is preselected. With no levels the form has no level buttons and submit
    // registers without one.
    if (!m_levels.empty())
        m_levelId = m_levels.front().id.value_or(QString());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(980), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(isAdd ? QStringLiteral("新增会员") : QStringLiteral("会员查找"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    // The tab bar exists only in find mode. When adding, m_tabButtons stays empty and showTab
    // merely switches the page.
    if (!isAdd) {
        auto* bar = new QHBoxLayout();
        bar->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), 0);
        bar->setSpacing(Scale::wi(16));
        for (const QString& t : {QStringLiteral("搜索会员"), QStringLiteral("新增会员")}) {
            QPushButton* b = choiceButton(t, box);
            b->setObjectName(t == QStringLiteral("搜索会员") ? QStringLiteral("tabSearch") : QStringLiteral("tabRegister"));
            const bool search = t == QStringLiteral("搜索会员");
            connect(b, &QPushButton::clicked, this, [this, search] { showTab(search); });
            m_tabButtons << b;
            bar->addWidget(b, 1);
        }
        box->body()->addLayout(bar);
    }
    m_tabs = new QStackedWidget(box);
    // The order matters: showTab uses index 0 for search and 1 for registration. Both pages are
    // built in either mode.
    m_tabs->addWidget(buildSearch());
    m_tabs->addWidget(buildRegister(needsSms));
    box->body()->addWidget(m_tabs, 1);
    // A repeating timer for the SMS countdown; sendCode starts it and tick stops it.
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, [this] { tick(); });
    // These calls come last because they touch widgets that both builders create. With no results
    // yet, showResults(false) puts up the no-data page.
    showTab(!isAdd);
    showResults(false);
    paintChoices();
}

QWidget* SearchMemberDialog::buildSearch()
{
    auto* w = new QWidget();
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(16));
    col->setSpacing(Scale::hi(12));
    // A label, not an input: paintChoices draws its text from m_search, which changes through
    // onKey.
    m_searchField = P::label(QString(), 28, QStringLiteral("#333333"), w);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setFixedHeight(Scale::hi(72));
    col->addWidget(m_searchField);
    m_resultStack = new QStackedWidget(w);
    auto* spinner = P::label(QStringLiteral("加载中..."), 24, QStringLiteral("#9E9E9E"), m_resultStack);
    spinner->setAlignment(Qt::AlignCenter);
    // showResults addresses these pages by number, so their order is fixed: 0 loading, 1 no data,
    // 2 the rows.
    m_resultStack->addWidget(spinner);
    m_resultStack->addWidget(new DataNull(std::nullopt, std::nullopt, m_resultStack));
    auto* scroll = new QScrollArea(m_resultStack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    m_resultRows = new QVBoxLayout(rows);
    m_resultRows->setContentsMargins(0, 0, 0, 0);
    m_resultRows->setSpacing(0);
    // This stretch stays the last item of the layout. Rows go in above it, and it holds a short
    // list at the top instead of letting it spread over the height.
    m_resultRows->addStretch(1);
    scroll->setWidget(rows);
    m_resultStack->addWidget(scroll);
    col->addWidget(m_resultStack, 1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(400), QStringLiteral("清除"), QStringLiteral("查找"), QColor(),
                                 std::nullopt, w);
    col->addWidget(m_keyboard);
    return w;
}

QWidget* SearchMemberDialog::buildRegister(bool needsSms)
{
    auto* w = new QWidget();
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(w);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* form = new QWidget(scroll);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(16));
    col->setSpacing(Scale::hi(16));
    // Each field is stored under its key and fetched again by the same string in submit, sendCode
    // and setBirthday, so a key changed here has to change there too.
    auto add = [this, form](const QString& key, const QString& label, const QString& hint, PublicTextField::Options o) {
        auto* f = new PublicTextField(label, hint, o, form);
        f->setObjectName(key);
        m_fields[key] = f;
        return f;
    };
    PublicTextField::Options phone;
    phone.request = true;
    phone.textType = QStringLiteral("number");
    // With SMS verification the number is limited to 11 characters, the length sendCode insists
    // on, and the send link sits inside the phone field. Without it neither the link nor the
    // smsCode field is created, so code that uses them has to check first.
    if (needsSms) {
        phone.maxLength = 11;
        m_codeLink = new QPushButton(QStringLiteral("发送验证码"), form);
        m_codeLink->setObjectName(QStringLiteral("sendCode"));
        m_codeLink->setFlat(true);
        m_codeLink->setCursor(Qt::PointingHandCursor);
        m_codeLink->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-size: %2px; }")
                                      .arg(primary())
                                      .arg(Scale::spi(22)));
        connect(m_codeLink, &QPushButton::clicked, this, [this] { spawn(sendCode(), "member sms code"); });
        phone.suffix = m_codeLink; // in place of the clear mark
        phone.isShowClear = false;
    }
    auto* phoneRow = new QHBoxLayout();
    phoneRow->addWidget(add(QStringLiteral("telephone"), QStringLiteral("会员手机"), QStringLiteral("请输入手机号"), phone), 3);
    if (needsSms) {
        PublicTextField::Options code;
        code.request = true;
        code.textType = QStringLiteral("number");
        phoneRow->addWidget(add(QStringLiteral("smsCode"), QStringLiteral("验证码"), QStringLiteral("请输入验证码"), code), 2);
    }
    col->addLayout(phoneRow);
    auto* nameRow = new QHBoxLayout();
    PublicTextField::Options name;
    name.request = true;
    nameRow->addWidget(add(QStringLiteral("name"), QStringLiteral("姓名"), QStringLiteral("请输入姓名"), name), 1);
    PublicTextField::Options birthday;
    birthday.readOnly = true;
    // The field is read-only, so a tap opens the date picker in a dialog of its own, and
    // setBirthday writes the outcome back.
    birthday.onClick = [this] {
        QPointer<SearchMemberDialog> self(this);
        spawn([](QPointer<SearchMemberDialog> self) -> QCoro::Task<void> {
            auto* holder = new DialogBox(Scale::w(600), Scale::h(600));
            // Shared by the picker's callback and this coroutine: the picker dialog itself reports
            // only a bool, so the date travels in this string.
            auto result = std::make_shared<QString>();
            auto* picker = new DatePicker(
                [holder, result](const QString& date) {
                    *result = date;
                    DialogHost::finish(holder, true);
                },
                holder);
            holder->body()->addWidget(picker);
            auto shown = DialogHost::show<bool>(self.data(), holder);
            co_await std::move(shown);
            // The member dialog may have gone while the picker was open.
            if (self)
                self->setBirthday(*result);
        }(self), "member birthday");
    };
    nameRow->addWidget(add(QStringLiteral("birthday"), QStringLiteral("生日"), QStringLiteral("请选择会员生日"), birthday), 1);
    col->addLayout(nameRow);
    col->addWidget(add(QStringLiteral("code"), QStringLiteral("会员卡号"), QStringLiteral("不填则自动生成"), {}));
    PublicTextField::Options password;
    password.obscureText = true;
    password.maxLength = 6;
    password.textType = QStringLiteral("number");
    // the default password is a secret of the shop: the hint only says that there is one
    col->addWidget(add(QStringLiteral("password"), QStringLiteral("支付密码"), QStringLiteral("6位数字密码,不填则默认密码"), password));
    // Buttons are appended in the order of m_levels and paintChoices pairs the two by index, so no
    // level may be skipped here and m_levels must not change afterwards.
    if (!m_levels.empty()) {
        col->addWidget(P::label(QStringLiteral("等级"), 22, QStringLiteral("#333333"), form));
        auto* levels = new QHBoxLayout();
        levels->setSpacing(Scale::wi(12));
        for (const MemberLevelEntity& l : m_levels) {
            QPushButton* b = choiceButton(l.name.value_or(QString()), form);
            b->setObjectName(QStringLiteral("level"));
            const QString id = l.id.value_or(QString());
            connect(b, &QPushButton::clicked, this, [this, id] {
                m_levelId = id;
                paintChoices();
            });
            m_levelButtons << b;
            levels->addWidget(b);
        }
        levels->addStretch(1);
        col->addLayout(levels);
    }
    col->addWidget(P::label(QStringLiteral("姓别"), 22, QStringLiteral("#333333"), form));
    auto* sexes = new QHBoxLayout();
    sexes->setSpacing(Scale::wi(12));
    // 1 stands for male and 0 for female, the values that m_sex holds and submit passes on.
    for (qint64 s : {qint64(1), qint64(0)}) {
        QPushButton* b = choiceButton(s == 1 ? QStringLiteral("男") : QStringLiteral("女"), form);
        b->setObjectName(s == 1 ? QStringLiteral("male") : QStringLiteral("female"));
        connect(b, &QPushButton::clicked, this, [this, s] { setSex(s); });
        m_sexButtons << b;
        sexes->addWidget(b);
    }
    sexes->addStretch(1);
    col->addLayout(sexes);
    col->addStretch(1);
    scroll->setWidget(form);
    // The buttons below are laid out outside the scroll area, so they stay in view when the form
    // is longer than the dialog.
    outer->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(Scale::wi(30), Scale::hi(12), Scale::wi(30), Scale::hi(20));
    auto* cancel = new QPushButton(QStringLiteral("取消"), w);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumHeight(Scale::hi(70));
    cancel->setStyleSheet(choiceStyle(false));
    connect(cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    auto* confirm = new QPushButton(QStringLiteral("确认"), w);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setMinimumHeight(Scale::hi(70));
    confirm->setStyleSheet(choiceStyle(true));
    connect(confirm, &QPushButton::clicked, this, [this] { spawn(submit(), "member registration"); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    outer->addLayout(buttons);
    return w;
}

void SearchMemberDialog::showTab(bool search)
{
    m_tabs->setCurrentIndex(search ? 0 : 1);
    // A button is lit when "is the search tab" and "search is wanted" agree. With search false,
    // tabSearch gives true == false and stays plain, while tabRegister gives false == false and is
    // lit.
    for (QPushButton* b : m_tabButtons)
        b->setStyleSheet(choiceStyle((b->objectName() == QLatin1String("tabSearch")) == search));
}

// Repaints the controls whose look depends on plain fields. Nothing observes those fields, so code
// that changes m_levelId, m_sex, m_countdown or m_search has to call this afterwards.
void SearchMemberDialog::paintChoices()
{
    for (int i = 0; i < m_levelButtons.size(); ++i)
        m_levelButtons[i]->setStyleSheet(choiceStyle(m_levels[size_t(i)].id.value_or(QString()) == m_levelId));
    for (QPushButton* b : m_sexButtons)
        b->setStyleSheet(choiceStyle((b->objectName() == QLatin1String("male")) == (m_sex == 1)));
    if (m_codeLink)
        m_codeLink->setText(codeLinkText());
    if (m_searchField) {
        // The hint is shown in the same label as the typed text, so the search word has to be read
        // from m_search and not from the label.
        m_searchField->setText(m_search.isEmpty() ? QStringLiteral("会员名称/手机号/编号") : m_search);
        m_searchField->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #F5F5F5; border-radius: %2px; padding: 0 %3px; }")
                                         .arg(m_search.isEmpty() ? QStringLiteral("#BDBDBD") : QStringLiteral("#333333"))
                                         .arg(Scale::wi(8))
                                         .arg(Scale::wi(16)));
    }
}

void SearchMemberDialog::setSex(qint64 sex)
{
    m_sex = sex;
    paintChoices();
}

void SearchMemberDialog::setBirthday(const QString& date) { m_fields.value(QStringLiteral("birthday"))->setText(date); }

// A countdown of 42 reads "42s"; at zero the link offers to send a code again.
QString SearchMemberDialog::codeLinkText() const
{
    return m_countdown > 0 ? QString::number(m_countdown) + u's' : QStringLiteral("发送验证码");
}

// Null for a key that was not created, such as smsCode when no code is needed.
PublicTextField* SearchMemberDialog::field(const QString& name) const { return m_fields.value(name); }

// Looks through the descendants by object name and gives null if none matches. The level buttons
// share one name, so this cannot tell them apart.
QPushButton* SearchMemberDialog::button(const QString& name) const { return findChild<QPushButton*>(name); }

void SearchMemberDialog::onKey(const QString& key)
{
    // Esc does nothing here; the dialog is dismissed from its header or with the cancel button.
    if (key == QLatin1String("esc"))
        return;
    if (key == QLatin1String("enter")) {
        // Enter has two meanings: it picks the first result if that member's phone number equals
        // the typed text, and searches otherwise. Typing a full number, pressing enter and
        // pressing it again once the result is in therefore finds and then picks the member, while
        // a changed text starts a new search.
        if (!m_results.empty() && m_results.front().telephone == m_search) {
            spawn(pick(m_results.front().id.value_or(QString())), "member pick");
            return;
        }
        spawn(search(), "member search");
        return;
    }
    // The remaining keys go to the shared editing helper. Results already on screen stay until the
    // next search.
    m_search = Utils::virtualNumberKeyboardTextUpdate(m_search, key, 0, false, false, 13);
    paintChoices();
}

QCoro::Task<void> SearchMemberDialog::search()
{
    QPointer<SearchMemberDialog> self(this);
    // Emptied before the wait, so enter pressed during the request cannot pick a member from the
    // previous results.
    m_results.clear();
    showResults(true);
    Json query = Json::object();
    query["searchWord"] = m_search.toStdString();
    // Only the first page is requested; a member beyond it needs a narrower search word.
    auto ask = member_api::getMemberList(1, MemberListController::kPageSize, std::move(query));
    std::vector<MemberInfoEntity> rows = co_await std::move(ask);
    if (!self)
        co_return;
    m_results = std::move(rows);
    showResults(false);
}

// Old rows are dropped in both cases, then either the loading page is shown or the list is rebuilt
// from m_results.
void SearchMemberDialog::showResults(bool loading)
{
    // Stops at one item to spare the stretch. takeAt hands the layout item to the caller, and
    // deleting it does not delete its widget, so both are released here. deleteLater waits for the
    // event loop, so a row is not destroyed in the middle of handling an event.
    while (m_resultRows->count() > 1) {
        QLayoutItem* item = m_resultRows->takeAt(0);
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (loading) {
        m_resultStack->setCurrentIndex(0);
        return;
    }
    m_resultStack->setCurrentIndex(m_results.empty() ? 1 : 2);
    QPointer<SearchMemberDialog> self(this);
    int at = 0;
    for (const MemberInfoEntity& m : m_results) {
        const QString id = m.id.value_or(QString());
        // at counts up from 0, so rows keep the order of the results and land above the stretch.
        // The handler holds the id by value and not a reference into m_results, which the next
        // search clears.
        m_resultRows->insertWidget(at++, P::memberRow(m, false, [self, id] {
            if (self)
                spawn(self->pick(id), "member pick");
        }, m_resultRows->parentWidget()));
    }
}

// Looks the member up again by id instead of returning the list row. If nothing is found the
// dialog stays open.
QCoro::Task<void> SearchMemberDialog::pick(QString id)
{
    QPointer<SearchMemberDialog> self(this);
    auto ask = memberById(id);
    const std::optional<MemberInfoEntity> m = co_await std::move(ask);
    if (self && m)
        DialogHost::finish(this, QString::fromStdString(m->toJson().dump()));
}

QCoro::Task<void> SearchMemberDialog::sendCode()
{
    const QString phone = field(QStringLiteral("telephone"))->text();
    // A tap is ignored without a message while the countdown runs or unless the number has exactly
    // 11 characters.
    if (phone.size() != 11 || m_countdown > 0)
        co_return;
    QPointer<SearchMemberDialog> self(this);
    ToastUtils::showLoading();
    auto send = system_api::sendMemberRegVerifyCode(phone);
    // The reply is the length of the countdown in seconds; zero or less is treated as a failed
    // send.
    const qint64 seconds = co_await std::move(send);
    // Comes before the check on self, as the loading indicator would otherwise stay up after the
    // dialog has gone.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    if (seconds <= 0) {
        ToastUtils::toastError(QStringLiteral("验证码发送失败"));
        co_return;
    }
    m_countdown = int(seconds);
    paintChoices();
    // One tick a second, so a reply of 60 keeps the link blocked for about a minute.
    m_timer->start(1000);
}

// The first check keeps the count from going below zero. Once it reaches zero the timer stops, and
// the repaint brings back the send text.
void SearchMemberDialog::tick()
{
    if (m_countdown > 0)
        --m_countdown;
    if (m_countdown == 0)
        m_timer->stop();
    paintChoices();
}

QCoro::Task<void> SearchMemberDialog::submit()
{
    const QString password = field(QStringLiteral("password"))->text();
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // An empty password is allowed and passed on as it is; anything else must be exactly six
    // digits. The field's maximum of 6 does not catch shorter input, so the length is checked
    // here.
    if (!password.isEmpty() && !sixDigits.match(password).hasMatch()) {
        ToastUtils::toastInfo(QStringLiteral("支付密码长度错误"));
        co_return;
    }
    // The smsCode field exists only when a code is needed, so it is looked up only then; otherwise
    // the code passed on is empty.
    const QString smsCode = m_needsSms ? field(QStringLiteral("smsCode"))->text() : QString();
    if (m_needsSms && smsCode.size() < 4) {
        ToastUtils::toastInfo(QStringLiteral("验证码长度错误"));
        co_return;
    }
    MainController* c = MainController::find();
    if (!c)
        co_return;
    // Turns the chosen id back into its level, as a copy that remains usable after the waits
    // below. It stays empty when no level matches.
    std::optional<MemberLevelEntity> level;
    for (const MemberLevelEntity& l : m_levels)
        if (l.id.value_or(QString()) == m_levelId)
            level = l;
    const QString phone = field(QStringLiteral("telephone"))->text();
    const QString name = field(QStringLiteral("name"))->text();
    QPointer<SearchMemberDialog> self(this);
    ToastUtils::showLoading();
    // The level contributes its amountLine; without a level, or when the value is missing, 0 is
    // passed.
    auto add = c->addMemberInfo(phone, name, field(QStringLiteral("birthday"))->text(), m_sex, level ? level->amountLine.value_or(0) : 0.0,
                                password, field(QStringLiteral("code"))->text(), smsCode);
    const QString id = co_await std::move(add);
    // An empty id means that no member was created. The dialog then stays open with the entries in
    // place, so they can be corrected and confirmed again.
    if (!self || id.isEmpty()) {
        ToastUtils::dismiss();
        co_return;
    }
    ToastUtils::toastInfo(QStringLiteral("添加成功"));
    // Loaded by id so that the caller gets the stored record, including what the form left open,
    // such as a generated card number.
    auto fetch = memberById(id);
    std::optional<MemberInfoEntity> m = co_await std::move(fetch);
    if (!m) {
        MemberInfoEntity built;
        built.id = id;
        built.name = name;
        built.telephone = phone;
        built.sex = m_sex;
        built.levelId = level ? level->id.value_or(QString()) : QString();
        built.levelInfo = level;
        m = built;
    }
    ToastUtils::dismiss();
    if (self)
        DialogHost::finish(this, QString::fromStdString(m->toJson().dump()));
}

QCoro::Task<std::optional<MemberInfoEntity>> searchMemberDialog(QWidget* context, std::vector<MemberLevelEntity> levels, bool isAdd)
{
    MainController* c = MainController::find();
    // A code is asked for only when the setting is exactly 1; without a main controller the dialog
    // opens without the code field.
    const bool sms = c && c->cashConfig.registerMemberSms == 1;
    auto* d = new SearchMemberDialog(std::move(levels), isAdd, sms);
    auto shown = DialogHost::show<QString>(context, d);
    const std::optional<QString> r = co_await std::move(shown);
    // No value means that the dialog was closed without a member.
    if (!r)
        co_return std::nullopt;
    // The dialog's result is a string, so the member arrives as JSON. Text that cannot be read or
    // converted gives no member, just like cancelling, so callers have one case to handle.
    try {
        const auto member = readJson(*r);
        if (!member)
            co_return std::nullopt;
        co_return MemberInfoEntity::fromJson(*member);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
