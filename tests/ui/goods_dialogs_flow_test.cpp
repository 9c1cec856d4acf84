// Three goods dialogs of the market's till to the letter, on the real screens against the
// stand-in: the new category's state switch and the map it hands over; the quick new-goods
// dialog's Enter without a code and its Backspace and Delete; the price-adjust dialog's three
// decimals. Pictured at 1920 x 1080 and 1366 x 768.
#include "components/goods/add_goods_dialog.h"
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/goods/goods_category_dialog.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/toggles/animated_toggle.h"
#include "page/goods/goods_adjust_price_page.h"
#include "page/goods/goods_list_page.h"
#include "sql/sql_database.h"
#include "ui/till_flow_env.h"
#include <QInputMethodEvent>

namespace {
class GoodsDialogsFlowTest : public TillFlowEnv {
protected:
    QWindow* keyboard() const { return app->window()->windowHandle(); }
    // A key of the hardware keyboard, pressed by hand (well apart from the one before).
    void press(Qt::Key key) { QTest::keyClick(keyboard(), key, Qt::NoModifier, int(KeyboardService::scanKeyGapMs) + 50); }
    void typeByHand(const QString& digits)
    {
        for (QChar ch : digits)
            QTest::keyClick(keyboard(), char(ch.unicode()), Qt::NoModifier, int(KeyboardService::scanKeyGapMs) + 50);
    }
    static Json rowsOf(const QString& sql)
    {
        Json out = Json::array();
        for (const Json& r : SqlDatabase::current().connection().query(sql))
            out.push_back(r);
        return out;
    }
    bool backToMain()
    {
        while (nav->currentRoute() != QLatin1String("/main") && nav->depth() > 1)
            nav->back();
        return waitFor([this] { return nav->currentRoute() == "/main"; });
    }
    GoodsCategoryDialog* newCategoryDialog()
    {
        auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
        if (!list || !waitFor([list] { return list->treeRows().size() > 1; }))
            return nullptr;
        EXPECT_TRUE(tap(list->newCategoryButton()));
        return waitDialog<GoodsCategoryDialog>();
    }
    AddGoodsDialog* quickDialogOfAScan()
    {
        scan("2900001000017");
        return waitDialog<AddGoodsDialog>();
    }
};
} // namespace

// "状态": "停用" at the left, "启用" at the right, on "启用" at first; the map the dialog hands over
// carries "status" between "sort" and "tree".
TEST_F(GoodsDialogsFlowTest, TheNewCategorysStateSwitch)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        if (size != app->window()->size())
            ASSERT_NE(rebuildAt(size), nullptr);
        GoodsCategoryDialog* add = newCategoryDialog();
        ASSERT_NE(add, nullptr);
        auto* state = add->findChild<AnimatedToggle*>(QStringLiteral("status"));
        ASSERT_NE(state, nullptr) << "no state switch";
        EXPECT_FALSE(state->position()) << "on 启用 at first";
        EXPECT_GT(state->knobRect().center().x(), state->width() / 2.0);
        ASSERT_TRUE(tap(add->nameField()));
        QInputMethodEvent name;
        name.setCommitString(size.width() == 1920 ? QStringLiteral("南北干货") : QStringLiteral("休闲零食"));
        QCoreApplication::sendEvent(add->nameField(), &name);
        std::optional<Json> map = add->categoryMap();
        ASSERT_TRUE(map);
        EXPECT_EQ((*map)["status"], 1);
        picture(QStringLiteral("category_state_on"));

        ASSERT_TRUE(tapAt(state, QPoint(state->width() / 4, state->height() / 2)));
        EXPECT_TRUE(state->position()) << "on 停用";
        ASSERT_TRUE(waitFor([state] { return state->knobRect().center().x() < state->width() / 2.0; }));
        map = add->categoryMap();
        ASSERT_TRUE(map);
        QStringList keys;
        for (const auto& [key, value] : map->items())
            keys << QString::fromStdString(key);
        EXPECT_EQ(keys, (QStringList{"id", "createdAt", "updatedAt", "isShow", "isShowMall", "name", "sort", "status", "tree", "pid"}));
        EXPECT_EQ((*map)["status"], 0);
        QTest::qWait(AnimatedToggle::slideMs); // the knob's slide, for the picture
        picture(QStringLiteral("category_state_off"));
        ASSERT_TRUE(tap(add->confirmButton()));
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
        EXPECT_TRUE(lastToasts().contains(QStringLiteral("添加成功"))) << lastToasts().toStdString();
        ASSERT_TRUE(backToMain());
    }
}

// Backspace and Delete, with no field typed in, take the bar code's last character (in the bar
// code field, its own one only); an Enter with no code says "条码不能为空" and empties the bar code,
// while an Enter after digits typed by hand into the price looks nothing up.
TEST_F(GoodsDialogsFlowTest, TheQuickNewGoodsDialogsEnterAndBackspace)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        if (size != app->window()->size())
            ASSERT_NE(rebuildAt(size), nullptr);
        toastSink->toasts.clear();
        AddGoodsDialog* d = quickDialogOfAScan();
        ASSERT_NE(d, nullptr) << lastToasts().toStdString();
        QLineEdit* barCode = d->field("barCode");
        ASSERT_EQ(barCode->text().toStdString(), "2900001000017");
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_FALSE(focused && d->isAncestorOf(focused)) << "a field is typed in at opening";

        press(Qt::Key_Backspace);
        EXPECT_EQ(barCode->text().toStdString(), "290000100001");
        press(Qt::Key_Delete);
        EXPECT_EQ(barCode->text().toStdString(), "29000010000");
        picture(QStringLiteral("quick_goods_backspace"));
        ASSERT_TRUE(tap(barCode));
        barCode->end(false);
        press(Qt::Key_Backspace);
        EXPECT_EQ(barCode->text().toStdString(), "2900001000") << "one character a key";

        const size_t lookUps = backend->get(QStringLiteral("http-calls?path=/netty/product/product-info/trace-code/125")).size();
        ASSERT_TRUE(tap(d->field("salePrice")));
        typeByHand(QStringLiteral("12.5"));
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(d->field("salePrice")->text().toStdString(), "12.5");
        EXPECT_EQ(barCode->text().toStdString(), "2900001000") << "typed digits are no bar code";
        EXPECT_FALSE(lastToasts().contains(QStringLiteral("条码不能为空"))) << lastToasts().toStdString();
        EXPECT_EQ(backend->get(QStringLiteral("http-calls?path=/netty/product/product-info/trace-code/125")).size(), lookUps);

        // Enter again: no digit since the last one.
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([this] { return lastToasts().contains(QStringLiteral("info: 条码不能为空")); })) << lastToasts().toStdString();
        EXPECT_EQ(barCode->text().toStdString(), "");
        EXPECT_EQ(d->field("salePrice")->text().toStdString(), "12.5");
        picture(QStringLiteral("quick_goods_empty_code"));
        DialogHost::cancel(d);
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    }
}

// "商品改价" takes three decimals whatever the shop's money shows; the price is stored as typed.
TEST_F(GoodsDialogsFlowTest, ThePriceAdjustDialogTakesThreeDecimals)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    ASSERT_EQ(CashConfigHolder::current().decimalsDigits, 2);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        if (size != app->window()->size())
            ASSERT_NE(rebuildAt(size), nullptr);
        nav->push(QStringLiteral("/goods/adjust-price"));
        auto* page = qobject_cast<GoodsAdjustPricePage*>(nav->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([page] { return page->grid()->model()->rowCount() > 0; }));
        tapTileIn(page->grid(), QStringLiteral("红富士苹果"));
        auto* price = waitDialog<GoodsAdjustPriceDialog>();
        ASSERT_NE(price, nullptr);
        const QString typed = size.width() == 1920 ? QStringLiteral("12.3456") : QStringLiteral("8.125");
        for (QChar key : typed)
            ASSERT_TRUE(tap(price->keyboard()->keyButton(QString(key)))) << int(key.unicode());
        const QString kept = size.width() == 1920 ? QStringLiteral("12.345") : QStringLiteral("8.125");
        EXPECT_EQ(price->number()->text().toStdString(), kept.toStdString());
        picture(QStringLiteral("adjust_price_three_decimals"));
        ASSERT_TRUE(tap(price->keyboard()->keyButton(QStringLiteral("enter"))));
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
        ASSERT_TRUE(waitFor([&] {
            return rowsOf(QStringLiteral("SELECT s.salePrice FROM goodsSku s JOIN goods g ON g.id = s.productId WHERE g.name = '红富士苹果'"))
                == Json::array({{{"salePrice", kept.toDouble()}}});
        })) << lastToasts().toStdString();
        ASSERT_TRUE(waitFor([&] {
            const Json up = backend->get(QStringLiteral("uploads?type=product&route=patch"));
            return up.is_array() && !up.empty() && up.back()["content"]["skuList"][0]["salePrice"].dump() == kept.toStdString();
        })) << backend->get(QStringLiteral("uploads?type=product&route=patch")).dump();
        ASSERT_TRUE(backToMain());
    }
}
