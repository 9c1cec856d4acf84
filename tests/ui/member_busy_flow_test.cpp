// What the member dialogs show while the backend is still answering, on the real screens against
// a slowed stand-in: "会员开卡"'s "确认" turns a small ring in place of its caption while the card is
// being opened, and "余额明细" is filled by a ring in the primary colour until its first page is in.
// Pictured at 1920 x 1080 and 1366 x 768.
#include "common/my_theme_data.h"
#include "components/members/member_detail_view.h"
#include "components/members/member_open_card_dialog.h"
#include "components/members/member_wallet_record_dialog.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/progress/busy_ring.h"
#include "components/shared/refresh_list_view.h"
#include "controller/members/member_list_controller.h"
#include "page/cashier/main_page.h"
#include "page/cashier/main_side_bar.h"
#include "page/members/member_page.h"
#include "ui/till_flow_env.h"

namespace {
class MemberBusyFlowTest : public TillFlowEnv {
protected:
    // The member tab, the member of that telephone found on its keypad and chosen: its panel.
    MemberDetailView* memberPanel(const QString& telephone)
    {
        MainPage* main = mainPage();
        EXPECT_TRUE(main && tap(main->sideBar()->entry(QStringLiteral("member"))));
        MemberPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] { return (page = main ? qobject_cast<MemberPage*>(main->currentTabPage()) : nullptr) != nullptr; }));
        if (!page)
            return nullptr;
        tap(page->keyboard()->keyButton(QStringLiteral("clear")));
        for (QChar d : telephone)
            tap(page->keyboard()->keyButton(QString(d)));
        tap(page->keyboard()->keyButton(QStringLiteral("enter")));
        MemberListController* members = MemberListController::find();
        EXPECT_TRUE(waitFor([&] { return page->rowCount() > 0 && members && !members->state.loading.get(); })) << lastToasts().toStdString();
        if (page->rowCount() == 0 || !tap(page->row(0)))
            return nullptr;
        EXPECT_TRUE(waitFor([&] { return page->detail() && members->state.currentMember.get().telephone == telephone; })) << lastToasts().toStdString();
        return page->detail();
    }
    // The ring that stands in a widget, shown.
    static BusyRing* shownRing(QWidget* in)
    {
        for (BusyRing* r : in->findChildren<BusyRing*>())
            if (r->isVisible())
                return r;
        return nullptr;
    }
    // The colour the ring is drawn in: the middle of its stroke at the first of its four ends
    // that the turning arc covers now.
    static QColor ringColour(BusyRing* r)
    {
        const QImage drawn = r->grab().toImage();
        const int pen = qMax(3, r->width() / 10), w = drawn.width(), h = drawn.height();
        for (const QPoint p : {QPoint(pen, h / 2), QPoint(w - 1 - pen, h / 2), QPoint(w / 2, pen), QPoint(w / 2, h - 1 - pen)})
            if (drawn.pixelColor(p).alpha() == 255)
                return drawn.pixelColor(p);
        return {};
    }
};
} // namespace

TEST_F(MemberBusyFlowTest, TheDialogsTurnARingWhileTheBackendAnswers)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        const bool first = size.width() == 1920;
        if (size != app->window()->size())
            ASSERT_NE(rebuildAt(size), nullptr);
        MemberDetailView* panel = memberPanel(QStringLiteral("13900000001"));
        ASSERT_NE(panel, nullptr);

        // "余额明细" while its first page is on its way: the ring, then the movements.
        backend->post(QStringLiteral("faults"), {{"path", "/netty/merchant/user/deposit/detail/page/*"}, {"delayMs", 4000}});
        ASSERT_TRUE(tap(panel->button(QStringLiteral("walletRecord"))));
        auto* records = waitDialog<MemberWalletRecordDialog>();
        ASSERT_NE(records, nullptr);
        BusyRing* waiting = shownRing(records);
        ASSERT_NE(waiting, nullptr) << "no ring before the first page";
        EXPECT_FALSE(records->list()->isVisible());
        EXPECT_EQ(ringColour(waiting).name().toStdString(), MyThemeData::lightThemeData().primary.name().toStdString());
        picture(QStringLiteral("wallet_records_first_page"));
        ASSERT_TRUE(waitFor([records] { return records->list()->isVisible() && records->list()->rowCount() > 0; }, 15000)) << lastToasts().toStdString();
        EXPECT_EQ(shownRing(records), nullptr);
        picture(QStringLiteral("wallet_records_in"));
        DialogHost::cancel(records);
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

        // "会员开卡": the card the member lacks, "确认" pressed while the backend takes its time;
        // at the second size the member holds it already and the backend refuses.
        ASSERT_TRUE(tap(panel->button(QStringLiteral("addCard"))));
        auto* open = waitDialog<MemberOpenCardDialog>();
        ASSERT_NE(open, nullptr);
        const int row = int(open->rowTexts().indexOf(QStringLiteral("超市购物卡|到期时间: 永久有效")));
        ASSERT_GE(row, 0) << open->rowTexts().join(u',').toStdString();
        ASSERT_TRUE(tap(open->findChildren<QPushButton*>(QStringLiteral("templateRow")).value(row)));
        backend->post(QStringLiteral("faults"), {{"path", "/netty/merchant-card-template/free-go-buy/*"}, {"delayMs", 4000}});
        ASSERT_TRUE(tap(open->confirmButton()));
        ASSERT_TRUE(open->busy());
        EXPECT_EQ(open->confirmButton()->text().toStdString(), "") << "the caption gives way to the ring";
        BusyRing* ring = shownRing(open->confirmButton());
        ASSERT_NE(ring, nullptr) << "no ring in the button";
        EXPECT_LT(ring->height(), open->confirmButton()->height());
        EXPECT_TRUE(open->confirmButton()->rect().contains(ring->geometry()));
        EXPECT_EQ(ringColour(ring).name().toStdString(), "#ffffff") << "white on the primary button";
        picture(QStringLiteral("open_card_busy"));
        if (first) {
            ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }, 15000)) << lastToasts().toStdString();
            ASSERT_TRUE(waitFor([this] {
                auto* page = qobject_cast<MemberPage*>(mainPage()->currentTabPage());
                return page && page->detail() && page->detail()->cards().size() == 2;
            })) << lastToasts().toStdString();
        } else {
            ASSERT_TRUE(waitFor([open] { return !open->busy(); }, 15000));
            EXPECT_EQ(waitDialog<MemberOpenCardDialog>(), open) << "a refusal leaves the dialog open";
            EXPECT_EQ(open->confirmButton()->text().toStdString(), "确认");
            EXPECT_EQ(shownRing(open->confirmButton()), nullptr);
            DialogHost::cancel(open);
            ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
        }
    }
}
