// A weight or a quantity beyond what one line takes (9999) is refused with a toast in every
// entry a cashier uses: the weight dialog, the plus key, adding the goods again, and the ad-hoc
// goods dialog; what was there stays. The line's quantity keypad cuts its number to 9999.
#include "components/cashier/cashier_dialogs_ui.h"
#include "components/cashier/goods_expand_tools.h"
#include "components/goods_choice/add_provisional_goods_dialog.h"
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "page/cashier/main_page.h"
#include "ui/main_screen_test_env.h"
#include "ui/tap.h"
#include "components/shared/public_text_field.h"
#include "utils/utils.h"
#include "utils/async_utils.h"
#include <QPushButton>
#include <QToolButton>

namespace {
// One SKU carries the goods, and its codes all come from the id: "w1" gives the SPU code "W1", the
// SKU "w1-s" and the barcode "20w1". Ids must therefore differ within a test. An empty `type`
// makes plain goods; "weight" sends them through the weight dialog.
GoodsInfoEntity goods(const char* id, const char* name, double price, const char* type = "")
{
    GoodsInfoEntity g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    g.categoryId = QStringLiteral("food");
    g.searchWord = g.name;
    g.spuCode = g.id.toUpper();
    g.unitName = "千克";
    g.typeEnum = QString::fromUtf8(type);
    g.lowPrice = price;
    g.isShowCash = 1;
    GoodsInfoSkuList s;
    s.id = g.id + "-s";
    s.productId = g.id;
    s.salePrice = price;
    s.barCode = QStringLiteral("20%1").arg(g.id);
    g.skuList = {s};
    return g;
}

class QuantityBoundTest : public MainScreenTestEnv {
protected:
    void SetUp() override
    {
        MainScreenTestEnv::SetUp();
        Registry::instance().put<CashierDialogs>(std::make_shared<CashierDialogsUi>());
    }
    template <class T> T* top() const
    {
        // Null both when nothing is open and when the dialog on top is of another type, so a wait
        // on top<T>() waits for that very dialog and not for any dialog.
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // Taps the keys of the keypad of the dialog on top.
    void keys(const QStringList& list)
    {
        // A dialog must be open, as last() needs a list that is not empty. The keypad is looked up
        // once for the whole list, so a key that closes the dialog may only come last.
        NumKeyboard* pad = DialogHost::openDialogs().last()->content()->findChild<NumKeyboard*>();
        ASSERT_NE(pad, nullptr);
        for (const QString& k : list)
            ASSERT_TRUE(tap(pad->keyButton(k))) << k.toStdString();
    }
    static QStringList digits(const QString& number)
    {
        QStringList out;
        for (QChar ch : number)
            out << QString(ch);
        return out;
    }
    QString lastToast() { return toasts().toasts.isEmpty() ? QString() : toasts().toasts.last(); }
    QStringList cart(MainController* c) const
    {
        QStringList out;
        // One text per line in the order of the cart, which lets the tests check name, quantity
        // and position in one comparison.
        for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
            out << l.name + " x" + Utils::endInteger(l.number, 3);
        return out;
    }
    QToolButton* tool(const char* name) const
    {
        auto* page = qobject_cast<MainPage*>(nav->currentPage());
        auto* tools = page ? (page->tabPage(MainPage::Tab::goods) ? page->tabPage(MainPage::Tab::goods) : page->tabPage(MainPage::Tab::marketGoods))->findChild<GoodsExpandTools*>() : nullptr;
        return tools ? tools->tool(QString::fromLatin1(name)) : nullptr;
    }
};
} // namespace

TEST_F(QuantityBoundTest, AWeightOrQuantityBeyondTheBoundIsRefusedWithAToast)
{
    signedIn("market");
    MainController* c = openMain();
    ASSERT_NE(c, nullptr);
    const GoodsInfoEntity apples = goods("w1", "红富士苹果", 32.8, "weight"), noodles = goods("n1", "红烧牛肉面", 4.5);
    storeGoods(apples);
    storeGoods(noodles);

    // The weight dialog: 1,380,001 kg is refused and the dialog stays; a sane weight is taken.
    spawn(c->addOrderByGoods(apples), "weighed goods");
    // The task was spawned rather than run to its end, because it cannot finish before the keys
    // below answer the dialog.
    ASSERT_TRUE(waitFor([&] { return top<GoodsWeightDialog>() != nullptr; }));
    keys(digits("1380001"));
    // The field takes all seven digits: here the bound is checked on enter, not while typing.
    EXPECT_EQ(top<GoodsWeightDialog>()->weightField()->text(), "1380001");
    keys({"enter"});
    EXPECT_EQ(lastToast(), "info: 重量不能超过9999");
    ASSERT_NE(top<GoodsWeightDialog>(), nullptr) << "the dialog stays open";
    picture(QStringLiteral("quantity_bound_weight_refused"));
    // The refused number still stands in the field, so it is cleared before 1.5 is typed.
    keys({"clear", "1", ".", "5", "enter"});
    ASSERT_TRUE(waitFor([&] { return c->state.actionOrder.get().cartList.size() == 1; }));
    EXPECT_EQ(cart(c), QStringList{"红富士苹果 x1.5"});

    // The line's quantity keypad cuts 12000 to 9999; then plus and adding again are refused.
    runTask(c->addOrderByGoods(noodles));
    ASSERT_TRUE(tap(tool("quantity")));
    ASSERT_TRUE(waitFor([&] { return top<NumberKeyboardDialog>() != nullptr; }));
    keys(digits("12000"));
    keys({"enter"});
    // The newest line comes first in the cart, so the noodles are at 0. value(0) gives an empty
    // text instead of failing while the cart is empty.
    ASSERT_TRUE(waitFor([&] { return cart(c).value(0) == "红烧牛肉面 x9999"; }));
    // Toasts pile up over the test. Counting from here shows that each refusal brings its own:
    // plus makes before + 1, adding again before + 2.
    const int before = toasts().toasts.size();
    ASSERT_TRUE(tap(tool("plus")));
    ASSERT_TRUE(waitFor([&] { return toasts().toasts.size() > before; }));
    EXPECT_EQ(lastToast(), "info: 数量不能超过9999");
    runTask(c->addOrderByGoods(noodles));
    EXPECT_EQ(cart(c), (QStringList{"红烧牛肉面 x9999", "红富士苹果 x1.5"}));
    EXPECT_EQ(toasts().toasts.size(), before + 2);
}

TEST_F(QuantityBoundTest, TheAdHocGoodsDialogRefusesAnEndlessQuantity)
{
    GoodsInfoEntity adhoc = goods("adhoc", "无码商品", 0);
    auto made = addProvisionalGoodsDialog(&window, adhoc);
    // Nothing waits here: the dialog has to be open by the time the call above returns its task.
    auto* d = top<AddProvisionalGoodsDialog>();
    ASSERT_NE(d, nullptr);
    keys({"8"});
    ASSERT_TRUE(tap(d->numberField()));
    keys({"clear"});
    // 10000 is the smallest whole number over the bound.
    keys(digits("10000"));
    keys({"enter"});
    EXPECT_EQ(lastToast(), "info: 数量不能超过9999");
    ASSERT_NE(top<AddProvisionalGoodsDialog>(), nullptr);
    // "del" takes the last digit, 10000 becomes 1000, and enter now closes the dialog with that
    // quantity as its result.
    keys({"del", "enter"});
    const auto r = runTask(made);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->salesNumber, 1000.0);
}
