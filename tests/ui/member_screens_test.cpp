// The member screens as a cashier uses them, against the stand-in backend: the member tab's search,
// the member panel, a stored-value top-up paid in cash (one upload, the balance read, one receipt),
// a card top-up, a card opened, a member registered with an SMS code; the drawer, the picker and
// the records dialogs; pictured at 1920 x 1080 and 1366 x 768.
#include "common/screen_scale.h"
#include "components/checkout/pay_dialogs_impl.h"
#include "components/members/member_card.h"
#include "components/members/member_card_charge_dialog.h"
#include "components/members/member_card_record_dialog.h"
#include "components/members/member_charge_dialog.h"
#include "components/members/member_detail_view.h"
#include "components/members/member_list_drawer.h"
#include "components/members/member_open_card_dialog.h"
#include "components/members/member_wallet_record_dialog.h"
#include "components/members/payment_dialog.h"
#include "components/members/search_member_dialog.h"
#include "components/orders/order_info.h"
#include "components/orders/order_list_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_success_dialog.h"
#include "components/shared/public_text_field.h"
#include "components/shared/refresh_list_view.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout_test_env.h"
#include "controller/members/member_list_controller.h"
#include "page/members/member_page.h"
#include "page/startup/app_startup.h"
#include "service/keyboard_service.h"
#include "sql/service/member_charge_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "screenshot.h"
#include "ui/chosen_row.h"
#include "ui/tap.h"
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

// A dialog's task started without waiting for its answer.
template <class T> static QCoro::Task<void> ignore(QCoro::Task<T> t) { co_await std::move(t); }

class MemberScreensTest : public CheckoutTestEnv {
protected:
    // The order matters: the base environment first, then the preferences, then the controllers,
    // then the local presets, and last the page that shows them. A new setting belongs before the
    // controllers are made.
    void SetUp() override
    {
        CheckoutTestEnv::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the lines below would run on a half-built environment.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Registered under the PayDialogs type rather than PayDialogsImpl, so code that asks for
        // the interface gets the real payment dialogs, which payCash then operates.
        Registry::instance().put<PayDialogs>(std::make_shared<PayDialogsImpl>());
        auto* keys = Registry::instance().put(std::make_shared<KeyboardService>());
        AppStartup::installKeyboardProbes(*keys);
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
        prefs.saveMap(PreferencesKey::cashierInfo,
                      Json{{"id", "c1001"}, {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}}});
        prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"id":"s1001","merchantId":"m8001","shopName":"青禾小馆","registerType":"restaurant"})"));
        // The tests lean on these values: amounts are expected with ￥ and two decimals, as
        // "￥110.00", and registration is expected to go through an SMS code.
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"￥","decimalsDigits":2,"autoLockScreen":0,"registerMemberSms":1})"));
        main = Registry::instance().put(std::make_shared<MainController>());
        members = Registry::instance().put(std::make_shared<MemberListController>());
        // Lets the work started by the new controllers finish before the tab indexes are set by
        // hand, so that both are 0 when a test begins. TheKeypadListensOnlyOnItsTab relies on that
        // start.
        clock().settle();
        main->state.memberTabIndex = 0;
        main->state.tabIndex = 0;
        // Two presets for the local table. "amount" is what the member pays and "originAmount"
        // what is credited: rmc1 takes 100 and adds 110, which is how a balance of 500 becomes 610
        // in the first test.
        for (const Json& p : {Json{{"id", "rmc1"}, {"name", "充100送10"}, {"shopId", "s1001"}, {"originAmount", 110.0}, {"amount", 100.0}},
                              Json{{"id", "rmc2"}, {"name", "充300送50"}, {"shopId", "s1001"}, {"originAmount", 350.0}, {"amount", 300.0}}})
            MemberChargeSqlService().insertIn(MemberChargeEntity::fromJson(p));
        window.resize(1920, 1080);
        window.show();
        // A plain child of the window, in no layout, so its geometry is set by hand and has to be
        // set again whenever the window is resized.
        page = new MemberPage(&window);
        page->setGeometry(window.rect());
        page->show();
        QCoreApplication::processEvents();
    }
    // Runs after a skipped SetUp too; page is then still null, and deleting null does nothing.
    void TearDown() override
    {
        // Dialogs are ended with an empty result while the page they were opened on still exists;
        // deleting the page first would leave them open over a destroyed parent.
        for (DialogMask* d : DialogHost::openDialogs())
            d->finish(QVariant(), true);
        delete page;
        // DrawerPickerAndRecords ends at 1366 x 768, and the scale is reached through a static
        // accessor, so it is put back here for whatever test comes next.
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        CheckoutTestEnv::TearDown();
    }
    // Looks only at the last opened dialog. Null means either that nothing is open or that the
    // topmost content is of another type, so a null result does not prove that no dialog is open.
    template <class T> T* top()
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // Null after the time limit, which is why callers follow it with ASSERT_NE before they use the
    // pointer.
    template <class T> T* waitTop()
    {
        advanceUntil([&] { return top<T>() != nullptr; }, 10000, 100);
        return top<T>();
    }
    // Taps one key per character, so it suits digits and the decimal point; keys with longer names
    // such as "enter", "clear" and "del" go through pressKey. A failed ASSERT ends this helper,
    // not the test that called it.
    void press(NumKeyboard* k, const QString& keys)
    {
        for (QChar ch : keys)
            ASSERT_TRUE(::tap(k->keyButton(QString(ch))));
    }
    void pressKey(NumKeyboard* k, const QString& key) { ASSERT_TRUE(::tap(k->keyButton(key))) << key.toStdString(); }
    // Pending events are handled first so that the picture shows the latest state. The window's
    // width ends the name, which keeps the two sizes apart: "member_drawer_1920" and
    // "member_drawer_1366".
    void shot(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(&window, name + QStringLiteral("_") + QString::number(window.width()));
    }
    // Pays the open top-up payment in cash, the amount due as it stands.
    void payCash()
    {
        // The payment dialog has to come to the top by itself, so this is called right after the
        // tap on a top-up tile.
        auto* pay = waitTop<PaymentDialog>();
        ASSERT_NE(pay, nullptr);
        // The tile is found by its caption; on failure the message lists the captions that were
        // there.
        ASSERT_TRUE(::tap(pay->tile(QStringLiteral("现金支付")))) << pay->tileNames().join(u',').toStdString();
        pressKey(pay->keyboard(), QStringLiteral("enter"));
    }
    // Waits for the success dialog of the top-up and returns its texts.
    QStringList successTexts(PublicSuccessDialog* d)
    {
        // Reads the labels as they stand now, without waiting; the callers obtain the dialog from
        // waitTop first.
        QStringList out;
        // findChildren goes through all levels and returns hidden labels too, so a text found here
        // is present in the dialog but not thereby proven visible.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                out << l->text();
        return out;
    }
    // Starts with "clear" so that text from an earlier search cannot join the new word, and ends
    // with "enter" to search at once.
    void search(const QString& word)
    {
        pressKey(page->keyboard(), QStringLiteral("clear"));
        press(page->keyboard(), word);
        pressKey(page->keyboard(), QStringLiteral("enter"));
        // Waits for rows as well as for the end of loading, since an idle controller alone would
        // not show that anything was found. A word without results therefore fails here by running
        // out of time.
        ASSERT_TRUE(advanceUntil([&] { return !members->state.loading.get() && page->rowCount() > 0; }, 10000, 100));
    }
    // Takes the index of a row in the present result list. It returns once the panel exists and
    // the controller's current member has an id, so tests may use page->detail() straight after
    // it.
    void choose(int row)
    {
        ASSERT_TRUE(::tap(page->row(row)));
        ASSERT_TRUE(advanceUntil([&] { return page->detail() != nullptr && members->state.currentMember.get().id; }, 10000, 100));
        QCoreApplication::processEvents();
    }

    // The HTTP calls the stand-in recorded for a path (a trailing * matches a prefix).
    Json calls(const QString& path) { return backend().get(QStringLiteral("http-calls?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path))); }
    // The backend lists calls oldest first, so the last element is the newest. With no call
    // recorded it gives a null Json, and the comparison made on it then fails instead of reading
    // past an empty array.
    Json lastCall(const QString& path)
    {
        const Json c = calls(path);
        return c.is_array() && !c.empty() ? c.back() : Json();
    }

    // Outlives TearDown, which deletes the page explicitly; a deleted child leaves its parent's
    // list, so the window does not delete it a second time.
    QWidget window;
    // Owned by the test through TearDown. A test that builds another page must delete this one and
    // store the new pointer here, as DrawerPickerAndRecords does.
    MemberPage* page = nullptr;
    // Borrowed from the registry, which was given the shared pointer; set in SetUp after the
    // preferences are stored.
    MainController* main = nullptr;
    // Borrowed in the same way. Its state survives a rebuilt page, because the controller is not
    // made again with it.
    MemberListController* members = nullptr;
};

// Search, choose, top up 100 with the "充100送10" preset paid in cash: one upload, the new balance
// read after the backend credited it, shown on the success dialog and printed on the one receipt,
// and the row and the panel show it afterwards.
TEST_F(MemberScreensTest, AStoredValueTopUpFromTheMemberTab)
{
    search(QStringLiteral("13900000001"));
    EXPECT_EQ(page->searchFieldText(), QStringLiteral("13900000001"));
    ASSERT_EQ(members->state.memberList.get().front().id, QStringLiteral("mb5001"));
    choose(0);
    MemberDetailView* d = page->detail();
    // The starting point for the sums below: 500.00 plus the 110 credited by the preset gives the
    // 610.00 expected in the dialog, on the receipt, in the panel and in the row.
    EXPECT_EQ(d->valueOf(QStringLiteral("储值余额")), QStringLiteral("500.00"));
    EXPECT_EQ(d->valueOf(QStringLiteral("客单价")), QStringLiteral("87.63"));
    EXPECT_EQ(d->valueOf(QStringLiteral("消费笔数")), QStringLiteral("42"));
    EXPECT_TRUE(d->texts().contains(QStringLiteral("姓名: 陈思远")));
    ASSERT_EQ(d->cards().size(), 1);
    EXPECT_EQ(d->cards().front()->balanceText(), QStringLiteral("余额: 300.00"));
    shot(QStringLiteral("member_tab"));

    ASSERT_TRUE(::tap(d->button(QStringLiteral("charge"))));
    auto* charge = waitTop<MemberChargeDialog>();
    ASSERT_NE(charge, nullptr);
    // A tile's text is the preset's name, then what is paid and what is credited, here the 100 and
    // 110 stored by SetUp.
    EXPECT_EQ(charge->tileTexts().front(), QStringLiteral("充100送10|充 100.00 到 110.00"));
    // Six keys are tapped and the last is dropped: after "12.34" the "5" changes nothing, so the
    // amount is cut off and not rounded up to 12.35.
    press(charge->keyboard(), QStringLiteral("12.345"));
    EXPECT_EQ(charge->amountText(), QStringLiteral("12.34")); // two decimals at most
    shot(QStringLiteral("member_charge_dialog"));
    // The tile replaces the typed 12.34: the success dialog below shows 110.00 credited.
    ASSERT_TRUE(::tap(charge->findChildren<QPushButton*>(QStringLiteral("chargeTile")).value(0)));
    payCash();
    auto* success = waitTop<PublicSuccessDialog>();
    ASSERT_NE(success, nullptr);
    const QStringList texts = successTexts(success);
    EXPECT_TRUE(texts.contains(QStringLiteral("充值成功")));
    EXPECT_TRUE(texts.contains(QStringLiteral("￥110.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("余额: 610.00"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("电话: 13900000001")));
    shot(QStringLiteral("member_charge_success"));
    EXPECT_EQ(printed(QStringLiteral("MemberChargeRecordEntity")), 0); // the receipt waits for the dialog
    ASSERT_TRUE(::tap(success->confirmButton()));
    // The controller's balance is awaited first; the labels are read only after the events that
    // follow have been handled, so they are not caught before the page redraws.
    ASSERT_TRUE(advanceUntil([&] { return members->state.currentMember.get().amount == 610.0; }, 10000, 100));
    QCoreApplication::processEvents();

    // Only member events are asked for, so other uploads do not disturb the count. The route tells
    // the two kinds of top-up apart: "memberCharge" here, "cardCharge" for a card.
    const Json up = uploads(QStringLiteral("?event=memberEvent"));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]["route"], "memberCharge");
    EXPECT_EQ(count(QStringLiteral("memberChargeRecord")), 1);
    // Printing runs on after the dialog closes, so the job is awaited with a longer limit than the
    // screen changes. The job's raw bytes are then searched for the new balance.
    ASSERT_TRUE(advanceUntil([&] { return receiptSink.jobs().size() == 1; }, 20000, 200));
    EXPECT_TRUE(receiptSink.jobs()[0].contains("610.00"));
    // The same count was 0 before the confirm button was tapped, so the two checks together tie
    // the single receipt to that tap.
    EXPECT_EQ(printed(QStringLiteral("MemberChargeRecordEntity")), 1);
    EXPECT_EQ(page->detail()->valueOf(QStringLiteral("储值余额")), QStringLiteral("610.00"));
    auto* balance = page->row(0)->findChild<QLabel*>(QStringLiteral("balance"));
    EXPECT_EQ(balance->text(), QStringLiteral("余额: 610.00"));
    shot(QStringLiteral("member_tab_after_top_up"));
}

// A card tier of 100 lands in the card table under "cardCharge" and the tile shows the card's new
// balance; a card of another template is opened and listed.
TEST_F(MemberScreensTest, ACardTopUpAndACardOpened)
{
    search(QStringLiteral("13900000001"));
    choose(0);
    // Used only until the dialog is open. After the top-up the cards are fetched again from the
    // page, because the panel may have been rebuilt and this pointer may be stale.
    MemberCard* card = page->detail()->cards().front();
    ASSERT_TRUE(::tap(card->chargeButton()));
    auto* charge = waitTop<MemberChargeDialog>();
    ASSERT_NE(charge, nullptr);
    // These tiers belong to the card; the presets SetUp stored for the stored-value balance do not
    // appear among them, though the dialog class is the same.
    EXPECT_EQ(charge->tileTexts(), (QStringList{"充 100 送 10", "充 300 送 50", "充 500 送 100"}));
    shot(QStringLiteral("member_card_charge_dialog"));
    ASSERT_TRUE(::tap(charge->findChildren<QPushButton*>(QStringLiteral("chargeTile")).value(0)));
    payCash();
    auto* success = waitTop<PublicSuccessDialog>();
    ASSERT_NE(success, nullptr);
    EXPECT_TRUE(successTexts(success).contains(QStringLiteral("美食储值卡充值成功")));
    ASSERT_TRUE(::tap(success->confirmButton()));
    // The card starts at 300.00 and the tier adds 100 and 10, hence 410.00. The panel and its card
    // list are checked before front() because either may be missing while the member is read
    // again.
    ASSERT_TRUE(advanceUntil([&] {
        return page->detail() && !page->detail()->cards().isEmpty() &&
               page->detail()->cards().front()->balanceText() == QStringLiteral("余额: 410.00");
    }, 10000, 100));
    EXPECT_EQ(count(QStringLiteral("memberCardChargeRecord")), 1);
    // The other half of the rule: a card top-up leaves the stored-value table empty.
    EXPECT_EQ(count(QStringLiteral("memberChargeRecord")), 0);
    const Json up = uploads(QStringLiteral("?event=memberEvent"));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]["route"], "cardCharge");
    ASSERT_TRUE(advanceUntil([&] { return receiptSink.jobs().size() == 1; }, 20000, 200));
    shot(QStringLiteral("member_tab_card_topped_up"));

    ASSERT_TRUE(::tap(page->detail()->button(QStringLiteral("addCard"))));
    auto* open = waitTop<MemberOpenCardDialog>();
    ASSERT_NE(open, nullptr);
    const QStringList rows = open->rowTexts();
    // Looks for a template other than the card the member already holds. There is no break, so the
    // last match wins; if none matches, the index stays -1 and the ASSERT below stops the test.
    int other = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].startsWith(QStringLiteral("美食储值卡")))
            other = i;
    ASSERT_GE(other, 0) << rows.join(u',').toStdString();
    EXPECT_TRUE(rows[other].endsWith(QStringLiteral("|到期时间: 永久有效")));
    // Calls the dialog's task directly, without a tap. busy() is read straight after the spawn, so
    // the refusal has to happen before the task first waits.
    spawn(open->confirm(), "nothing chosen");
    EXPECT_FALSE(open->busy()); // nothing chosen: nothing sent
    // A second tap on the same row takes the choice back, and a third makes it again: after two
    // taps chosenId() is empty, after three the row is chosen. The buttons are looked up anew each
    // time instead of keeping a pointer that a redraw could invalidate.
    ASSERT_TRUE(::tap(open->findChildren<QPushButton*>(QStringLiteral("templateRow")).value(other)));
    ASSERT_TRUE(::tap(open->findChildren<QPushButton*>(QStringLiteral("templateRow")).value(other)));
    EXPECT_FALSE(open->chosenId());
    ASSERT_TRUE(::tap(open->findChildren<QPushButton*>(QStringLiteral("templateRow")).value(other)));
    shot(QStringLiteral("member_open_card_dialog"));
    backend().post(QStringLiteral("faults"), {{"path", "/netty/merchant-card-template/free-go-buy/*"}, {"delayMs", 300}}); // long enough to tap meanwhile
    ASSERT_TRUE(::tap(open->confirmButton()));
    ASSERT_TRUE(open->busy());
    ASSERT_TRUE(::tap(open->confirmButton())); // ignored while it runs
    // A point 5 pixels from the corner of the dialog's mask, well away from the content in the
    // middle.
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5))); // and so is a tap outside
    EXPECT_EQ(top<MemberOpenCardDialog>(), open);
    // The card the member had plus the opened one. The single call checked next shows that the
    // second tap on the confirm button was not queued for later either.
    ASSERT_TRUE(advanceUntil([&] { return page->detail() && page->detail()->cards().size() == 2; }, 10000, 100));
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant-card-template/free-go-buy/*")).size(), 1u);
    EXPECT_EQ(top<MemberOpenCardDialog>(), nullptr);

    // With nothing running, a tap outside closes the dialog and opens nothing.
    ASSERT_TRUE(::tap(page->detail()->button(QStringLiteral("addCard"))));
    ASSERT_NE(waitTop<MemberOpenCardDialog>(), nullptr);
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5)));
    EXPECT_EQ(top<MemberOpenCardDialog>(), nullptr);
    // Still the one call from the first half of the test.
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant-card-template/free-go-buy/*")).size(), 1u);
}

// A card's movement that carries no balance and no time, as the card's records show it: a balance
// of 0 and the time 0.
TEST_F(MemberScreensTest, ACardMovementWithoutBalanceOrTimeShowsZeroes)
{
    // The whole list is read, extended and written back, because the PUT replaces it. This is done
    // before the dialog opens, so its first read already includes the new movement.
    Json records = backend().get(QStringLiteral("data/merchant/cardRecords"));
    records.push_back({{"id", "cr9901"}, {"cardId", "mc9001"}, {"type", "readjust"}, {"shopId", "s1001"}, {"memberId", "mb5001"}, {"amount", 5.0}});
    backend().control(QStringLiteral("PUT"), QStringLiteral("data/merchant/cardRecords"), records);
    search(QStringLiteral("13900000001"));
    choose(0);
    ASSERT_FALSE(page->detail()->cards().isEmpty());
    ASSERT_TRUE(::tap(page->detail()->cards().front()->recordButton()));
    auto* dialog = waitTop<MemberWalletRecordDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return dialog->list()->rowCount() >= 3; }, 10000, 100));
    // Formatted in the machine's own time zone: at UTC+8 the expected text is 1970-01-01 08:00:00.
    // A fixed string here would pass in one zone only.
    const QString timeZero = QDateTime::fromMSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QStringList rows = dialog->rowTexts();
    // The parts of a row are the amount, the balance after it, the kind of movement and the time;
    // "readjust" is shown as 后台调整.
    EXPECT_TRUE(rows.contains(QStringLiteral("5|0|后台调整|") + timeZero)) << rows.join(u'\n').toStdString();
    shot(QStringLiteral("member_card_records_without_balance"));
    DialogHost::cancel(dialog);
}

// "新增" registers a member with the SMS code: the countdown runs on the link, the new member heads
// the list as the current member.
TEST_F(MemberScreensTest, AMemberRegisteredWithItsCodeHeadsTheList)
{
    ASSERT_TRUE(::tap(page->findChild<QPushButton*>(QStringLiteral("addMember"))));
    auto* reg = waitTop<SearchMemberDialog>();
    ASSERT_NE(reg, nullptr);
    // A null button: opened from "新增", the dialog offers registration without the search tab.
    EXPECT_FALSE(reg->button(QStringLiteral("tabSearch")));
    EXPECT_EQ(reg->field(QStringLiteral("password"))->lineEdit()->placeholderText(), QStringLiteral("6位数字密码,不填则默认密码"));
    reg->field(QStringLiteral("telephone"))->setText(QStringLiteral("13912345678"));
    reg->field(QStringLiteral("name"))->setText(QStringLiteral("林小满"));
    // runTask returns when the request has been answered, so the countdown is at its full 60
    // before the clock is moved by hand.
    runTask(reg->sendCode());
    EXPECT_EQ(reg->codeLinkText(), QStringLiteral("60s"));
    // One virtual second is one step of the countdown, so no real time is spent waiting.
    clock().advance(1000);
    EXPECT_EQ(reg->codeLinkText(), QStringLiteral("59s"));
    // Three digits are refused with a message and the dialog stays open, so the same fields can be
    // corrected and sent again below.
    reg->field(QStringLiteral("smsCode"))->setText(QStringLiteral("123"));
    runTask(reg->submit());
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 验证码长度错误"));
    reg->field(QStringLiteral("smsCode"))->setText(QStringLiteral("123456"));
    // Six characters, yet refused: the letters in it make it invalid although its length is right.
    reg->field(QStringLiteral("password"))->setText(QStringLiteral("12ab56"));
    runTask(reg->submit());
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 支付密码长度错误"));
    // An empty password is accepted, as the placeholder promises; the registration below goes
    // through with it.
    reg->field(QStringLiteral("password"))->setText(QString());
    // 0 is a real choice and not "unset"; it is read back from the new member to show that it is
    // kept.
    reg->setSex(0);
    shot(QStringLiteral("member_register_dialog"));
    ASSERT_TRUE(::tap(reg->button(QStringLiteral("confirm"))));
    // No search has run in this test, so the list is empty until the registered member is put into
    // it.
    ASSERT_TRUE(advanceUntil([&] { return !members->state.memberList.get().empty(); }, 10000, 100));
    const MemberInfoEntity m = members->state.memberList.get().front();
    EXPECT_EQ(m.telephone, QStringLiteral("13912345678"));
    EXPECT_EQ(m.sex, 0);
    EXPECT_EQ(members->state.currentMember.get().id, m.id);
    EXPECT_EQ(lastCall(QStringLiteral("/netty/merchant/user/add-by-telephone"))["body"]["smsCode"], "123456");
    QCoreApplication::processEvents();
    shot(QStringLiteral("member_tab_registered"));
}

// The drawer, the picker's search tab and the wallet records, pictured at both sizes.
TEST_F(MemberScreensTest, DrawerPickerAndRecords)
{
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        // The scale is set before the page is built again, so that the page is laid out for this
        // size and not for the one used before.
        ScreenScale::current().setScreenSize(size);
        window.resize(size);
        delete page;
        page = new MemberPage(&window);
        page->setGeometry(window.rect());
        page->show();
        search(QStringLiteral("13900000001"));
        choose(0);
        shot(QStringLiteral("member_tab"));

        MemberListDrawer* drawer = MemberListDrawer::of(page);
        // The drawer shows the member it has been given, so this is set before open().
        drawer->member = members->state.currentMember.get();
        drawer->open();
        // The same detail view as on the tab, with the same figures but without the button to
        // leave the member and without the cards.
        EXPECT_EQ(drawer->detail()->valueOf(QStringLiteral("客单价")), QStringLiteral("87.63"));
        EXPECT_FALSE(drawer->detail()->button(QStringLiteral("exitMember")));
        EXPECT_TRUE(drawer->detail()->cards().isEmpty());
        shot(QStringLiteral("member_drawer"));
        drawer->close();

        // Started and not awaited: the task ends only when the dialog is closed, which this same
        // test does further down, so waiting for it here would never return.
        spawn(memberWalletRecordDialog(page, members->state.currentMember.get()), "records");
        auto* records = waitTop<MemberWalletRecordDialog>();
        ASSERT_NE(records, nullptr);
        ASSERT_TRUE(advanceUntil([&] { return records->list()->rowCount() > 0; }, 10000, 100));
        const QStringList rows = records->rowTexts();
        // A purchase of 96.8 that left 553.2, so the balance before it was 650. The rest of the
        // row is not compared.
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString& r) { return r.startsWith(QStringLiteral("-96.8|553.2|消费|")); }))
            << rows.join(u'\n').toStdString();
        // "[查看详情]" of a movement with an order: the orders page's detail of it, read-only.
        QPushButton* details = nullptr;
        // findChildren returns hidden buttons as well, so the first visible one is taken.
        for (QPushButton* b : records->findChildren<QPushButton*>(QStringLiteral("details")))
            if (!details && b->isVisible())
                details = b;
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(::tap(details));
        OrderInfo* info = nullptr;
        // The predicate also stores what it finds. The order opens inside the records dialog, as a
        // child of it, and not as a dialog of its own.
        ASSERT_TRUE(advanceUntil([&] { return (info = records->findChild<OrderInfo*>(QStringLiteral("orderDetail"))) != nullptr; }, 10000, 100));
        EXPECT_FALSE(info->order().id.isEmpty());
        EXPECT_EQ(info->closeButton(), nullptr);
        EXPECT_TRUE(info->findChildren<QPushButton*>(QStringLiteral("orderAction")).isEmpty());
        const QStringList shown = info->texts();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) { return t.contains(QStringLiteral("流水号")); }))
            << shown.join(u'|').toStdString();
        shot(QStringLiteral("member_wallet_records"));
        DialogHost::cancel(records);
        QCoreApplication::processEvents();

        // The closure is destroyed when this statement ends, while the coroutine is still waiting
        // for the dialog. That works because page is read before the first suspension and only the
        // local task is used after it; code placed behind the co_await must not touch this.
        spawn([this]() -> QCoro::Task<void> {
            auto pick = searchMemberDialog(page, {});
            co_await std::move(pick);
        }(), "picker");
        auto* picker = waitTop<SearchMemberDialog>();
        ASSERT_NE(picker, nullptr);
        press(picker->keyboard(), QStringLiteral("13900000001"));
        pressKey(picker->keyboard(), QStringLiteral("enter"));
        ASSERT_TRUE(advanceUntil([&] { return !picker->results().empty(); }, 10000, 100));
        QCoreApplication::processEvents();
        shot(QStringLiteral("member_picker"));
        DialogHost::cancel(picker);
        QCoreApplication::processEvents();

        // every member dialog at this size
        const MemberInfoEntity m = members->state.currentMember.get();
        // One entry for each dialog: the name of its picture and a function that opens it. The
        // functions capture m by reference, and m lives until the end of this size's pass, longer
        // than the dialogs.
        struct Shown {
            const char* name;
            std::function<void()> open;
        } dialogs[] = {
            {"member_charge_dialog", [&] { spawn(ignore(memberChargeDialog(page, m)), "charge"); }},
            {"member_card_charge_dialog", [&] { spawn(ignore(memberCardChargeDialog(page, m, m.cardList.front())), "card charge"); }},
            {"member_open_card_dialog", [&] { spawn(ignore(memberOpenCardDialog(page, m)), "open card"); }},
            {"member_register_dialog", [&] {
                 // The same function as the picker above, with true as its third argument. The
                 // rule about this after the co_await holds here too.
                 spawn([this]() -> QCoro::Task<void> {
                     auto pick = searchMemberDialog(page, {}, true);
                     co_await std::move(pick);
                 }(), "register");
             }},
            {"member_card_records", [&] { spawn(memberCardRecordDialog(page, m.cardList.front()), "card records"); }},
        };
        for (const Shown& d : dialogs) {
            d.open();
            ASSERT_TRUE(advanceUntil([&] { return !DialogHost::openDialogs().isEmpty(); }, 10000, 100)) << d.name;
            // Gives the backend time to answer, so that the picture shows the dialog with its
            // data.
            advanceWithNetwork(500);
            shot(QString::fromLatin1(d.name));
            // Each dialog is ended before the next is opened; otherwise the wait above would be
            // satisfied at once by the one left over.
            for (DialogMask* mask : DialogHost::openDialogs())
                mask->finish(QVariant(), true);
            QCoreApplication::processEvents();
        }
    }
}

// The member tab's keypad is deaf while another tab is shown or a dialog is open.
TEST_F(MemberScreensTest, TheKeypadListensOnlyOnItsTab)
{
    page->onKey(QStringLiteral("1"));
    EXPECT_EQ(members->searchText.get(), QStringLiteral("1"));
    // Any tab but the member tab would do. The key is dropped and not kept for later: the text is
    // still "1" after the return to tab 0.
    main->state.tabIndex = 3;
    page->onKey(QStringLiteral("2"));
    EXPECT_EQ(members->searchText.get(), QStringLiteral("1"));
    main->state.tabIndex = 0;
    spawn(ignore(memberOpenCardDialog(page, MemberInfoEntity())), "dialog");
    ASSERT_NE(waitTop<MemberOpenCardDialog>(), nullptr);
    page->onKey(QStringLiteral("3"));
    EXPECT_EQ(members->searchText.get(), QStringLiteral("1"));
    // "查找" on an empty text asks the backend nothing
    DialogHost::cancel(top<MemberOpenCardDialog>());
    QCoreApplication::processEvents();
    // The "1" from the start of the test is still there and would make the search a real one.
    members->searchText = QString();
    // Compared with the count before and not with zero, because the key typed earlier may already
    // have led to a search.
    const size_t before = calls(QStringLiteral("/netty/merchant/user/page/*")).size();
    runTask(members->searchMemberList());
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/user/page/*")).size(), before);
    EXPECT_TRUE(members->state.memberList.get().empty());
}

// Typing a number searches once, a second after the last key; "交易记录" lists the member's orders
// of the last 60 days from the backend, and a tapped order shows in full beside the list.
TEST_F(MemberScreensTest, TheSearchFollowsTypingAndTheMemberOrdersOpen)
{
    const size_t before = calls(QStringLiteral("/netty/merchant/user/page/*")).size();
    pressKey(page->keyboard(), QStringLiteral("clear"));
    press(page->keyboard(), QStringLiteral("1390000"));
    // The pause runs from the last key: 600 here and 900 after the second half make 1500 since the
    // first digits but only 900 since the last. A timer that was not restarted would have searched
    // by then.
    clock().advance(600);
    press(page->keyboard(), QStringLiteral("0001"));
    // The network is served as well as the clock, so a search sent too early would reach the
    // backend and be counted.
    advanceWithNetwork(900);
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/user/page/*")).size(), before) << "no search while typing";
    ASSERT_TRUE(advanceUntil([&] { return !members->state.loading.get() && page->rowCount() > 0; }, 10000, 100));
    const Json asked = calls(QStringLiteral("/netty/merchant/user/page/*"));
    ASSERT_EQ(asked.size(), before + 1) << "one search for the whole number";
    EXPECT_NE(asked.back().dump().find("13900000001"), std::string::npos) << asked.back().dump();
    // The search key right after typing searches at once, and the pause after it asks nothing more.
    press(page->keyboard(), QStringLiteral("9"));
    pressKey(page->keyboard(), QStringLiteral("del"));
    pressKey(page->keyboard(), QStringLiteral("enter"));
    // Longer than the one-second pause, so a search still pending from the "9" and the "del" would
    // show up as a third call.
    advanceWithNetwork(1500);
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/user/page/*")).size(), before + 2);

    choose(0);
    ASSERT_EQ(members->state.currentMember.get().id.value_or(QString()), QStringLiteral("mb5001"));
    QPushButton* orders = page->detail()->button(QStringLiteral("orders"));
    ASSERT_NE(orders, nullptr);
    ::tap(orders);
    auto* list = waitTop<OrderListDialog>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return list->list()->rowCount() > 0; }, 10000, 100));
    // The request must name the member; the rows are then checked one by one, since a correct
    // request alone would not show that the list holds only this member's orders.
    const Json query = lastCall(QStringLiteral("/netty/cashier/order-info/page/*"));
    EXPECT_NE(query.dump().find("mb5001"), std::string::npos) << query.dump();
    for (const OrderEntity& o : list->rows.get())
        EXPECT_EQ(o.memberId.value_or(QString()), QStringLiteral("mb5001")) << o.id.toStdString();
    ASSERT_FALSE(list->rows.get().empty());
    ASSERT_TRUE(::tap(list->list()->row(0)));
    ASSERT_TRUE(advanceUntil([&] { return list->findChild<OrderInfo*>() != nullptr; }, 5000, 100));
    EXPECT_EQ(list->findChild<OrderInfo*>()->order().id, list->rows.get().front().id);
    EXPECT_GE(rowContrast(list->list(), list->list()->row(0)), 12) << "the picked order stands out of the list";
    shot(QStringLiteral("member_orders"));
}
