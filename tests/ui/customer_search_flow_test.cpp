// An on-account customer whose telephone holds letters, added on the customers page and found
// there again by typing it, on the real screens against the stand-in: the dialog typed through
// the keyboard, the search through the page's keypad and the keyboard's keys. Pictured at
// 1920 x 1080 and 1366 x 768.
#include "components/members/add_customer_dialog.h"
#include "components/shared/keypad/digit_keypad.h"
#include "components/shared/public_text_field.h"
#include "components/shared/refresh_list_view.h"
#include "controller/members/customer_account_list_controller.h"
#include "page/members/customer_account_list_page.h"
#include "ui/till_flow_env.h"
#include <QInputMethodEvent>
#include <QToolButton>

namespace {
class CustomerSearchFlowTest : public TillFlowEnv {
protected:
    QWindow* keyboard() const { return app->window()->windowHandle(); }
    // Keys of the hardware keyboard, as a person types them (into whatever has the focus).
    void typeKeys(const QString& text)
    {
        for (QChar ch : text) {
            const char c = char(ch.unicode());
            QTest::keyClick(keyboard(), c, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, 20);
        }
    }
    void keypad(DigitKeypad* k, const QString& digits)
    {
        for (QChar d : digits)
            ASSERT_TRUE(tap(k->keyButton(QString(d)))) << int(d.unicode());
    }
    size_t lookUps(const QString& telephone)
    {
        return backend->get(QStringLiteral("http-calls?path=/netty/shop-familiarize/get-by-telephone/") + telephone).size();
    }
    // The customer's telephone typed again: digits on the keypad, the letters on the keyboard,
    // the page then shows the customer.
    void findAgain(CustomerAccountListPage* page)
    {
        ASSERT_TRUE(tap(page->findChild<QToolButton*>(QStringLiteral("clearSearch"))));
        ASSERT_TRUE(waitFor([page] { return page->searchField()->text().contains(QStringLiteral("请输入会员手机号或编号")); }));
        const size_t before = lookUps(QStringLiteral("0731KH00088"));
        keypad(page->keypad(), QStringLiteral("0731"));
        typeKeys(QStringLiteral("KH"));
        keypad(page->keypad(), QStringLiteral("0008"));
        typeKeys(QStringLiteral("9"));
        // A slip taken back with the keyboard's Backspace, the last digit on the keypad.
        QTest::keyClick(keyboard(), Qt::Key_Backspace);
        keypad(page->keypad(), QStringLiteral("8"));
        EXPECT_EQ(page->searchField()->text().toStdString(), "0731KH00088");
        ASSERT_TRUE(waitFor([&] { return lookUps(QStringLiteral("0731KH00088")) == before + 1; })) << lastToasts().toStdString();
        ASSERT_TRUE(waitFor([page] { return page->cardTexts().value(0) == QStringLiteral("客户名称:韩经理"); }))
            << page->cardTexts().join(u'|').toStdString() << lastToasts().toStdString();
        EXPECT_EQ(page->cardTexts().value(1).toStdString(), "手机号码:0731KH00088");
        ASSERT_TRUE(waitFor([page] { return !page->list()->isRefreshing(); }));
    }
};
} // namespace

TEST_F(CustomerSearchFlowTest, ACustomerWhoseTelephoneHoldsLettersIsFoundAgain)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    auto* page = openFromDrawer<CustomerAccountListPage>("customerAccount", "/customer-account");
    ASSERT_NE(page, nullptr);

    // "添加熟客": a person whose telephone is a landline with letters in it, typed on the keyboard.
    ASSERT_TRUE(tap(page->addButton()));
    auto* add = waitDialog<AddCustomerDialog>();
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(tap(add->field("name")->lineEdit()));
    QInputMethodEvent name; // Chinese comes from the input method as one committed text
    name.setCommitString(QStringLiteral("韩经理"));
    QCoreApplication::sendEvent(add->field("name")->lineEdit(), &name);
    ASSERT_TRUE(tap(add->field("phone")->lineEdit()));
    typeKeys(QStringLiteral("0731KH00088"));
    EXPECT_EQ(add->field("phone")->text().toStdString(), "0731KH00088");
    picture(QStringLiteral("customer_letters_add"));
    ASSERT_TRUE(tap(add->confirmButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([page] { return page->cardTexts().value(0) == QStringLiteral("客户名称:韩经理"); })) << lastToasts().toStdString();

    // Another customer on show, then this one typed again.
    ASSERT_TRUE(tap(page->findChild<QToolButton*>(QStringLiteral("clearSearch"))));
    keypad(page->keypad(), QStringLiteral("13700000001"));
    ASSERT_TRUE(waitFor([page] { return page->cardTexts().value(0) == QStringLiteral("客户名称:周经理"); })) << lastToasts().toStdString();
    findAgain(page);
    ASSERT_FALSE(HasFatalFailure());
    picture(QStringLiteral("customer_letters_found"));

    // The same at the till's smaller size.
    nav->back();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    ASSERT_NE(rebuildAt(QSize(1366, 768)), nullptr);
    page = openFromDrawer<CustomerAccountListPage>("customerAccount", "/customer-account");
    ASSERT_NE(page, nullptr);
    findAgain(page);
    ASSERT_FALSE(HasFatalFailure());
    picture(QStringLiteral("customer_letters_found"));
}
