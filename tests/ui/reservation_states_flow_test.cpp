// The reservation page's cards as the hours pass, on the real screens against the stand-in: a
// reservation an hour or more past its arrival reads "已超时" on grey whatever became of it, one the
// backend timed out before or within that hour "已超时" on green; and the list pulled down says
// where the pull stands in the lists' face, ending on "没有更多了" when nothing more is there.
// Pictured at 1920 x 1080 and 1366 x 768.
#include "components/shared/refresh_list_view.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "page/cashier/main_page.h"
#include "page/cashier/main_side_bar.h"
#include "page/tables/table_page.h"
#include "page/tables/table_subscribe_manage_page.h"
#include "sql/sql_database.h"
#include "ui/till_flow_env.h"
#include <QDateTime>
#include <QFontInfo>
#include <QScrollArea>

namespace {
class ReservationStatesFlowTest : public TillFlowEnv {
protected:
    // A booking made at the backend for A05, arriving `fromNowMs` from now, then given `status`
    // there (pushed to the till as the backend's change); false when the till did not store it.
    bool reservation(const char* name, qint64 fromNowMs, const char* status)
    {
        const qint64 at = Clock::current().nowMs() + fromNowMs;
        Json made = backend->post(QStringLiteral("reservation"),
                                  Json{{"tableId", "rt05"}, {"theDay", QDateTime::fromMSecsSinceEpoch(at).toString("yyyy-MM-dd").toStdString()},
                                       {"accurateTime", at}, {"name", name}, {"telephone", "13900000007"}, {"persons", 2},
                                       {"prePayAmount", 0.0}, {"payType", "cash"}});
        const std::string id = made.value("id", std::string());
        made["status"] = status;
        backend->post(QStringLiteral("sync"), Json{{"type", "tableSubscribe"}, {"route", "patch"}, {"content", made}});
        return waitFor([&] {
            const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM tableSubscribe WHERE id = ?"), {id});
            return rows.size() == 1 && rows[0]["status"] == status;
        }, 30000);
    }
    TableSubscribeManagePage* openReservations()
    {
        MainPage* main = mainPage();
        EXPECT_TRUE(main && tap(main->sideBar()->entry(QStringLiteral("table"))));
        TablePage* floor = nullptr;
        EXPECT_TRUE(waitFor([&] { return (floor = main ? qobject_cast<TablePage*>(main->currentTabPage()) : nullptr) != nullptr; }));
        if (!floor || !tap(floor->reservationButton()))
            return nullptr;
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/desk-subscribe/manage"; }));
        return qobject_cast<TableSubscribeManagePage*>(nav->currentPage());
    }
    static QWidget* cardOf(TableSubscribeManagePage* page, const QString& name)
    {
        for (QWidget* card : page->cards())
            for (QLabel* l : card->findChildren<QLabel*>())
                if (l->text().startsWith(name + QStringLiteral("  ")))
                    return card;
        return nullptr;
    }
    // The card's label and the colour of its header strip, as drawn.
    static QString shownOf(QWidget* card)
    {
        const QColor strip = card->grab().toImage().pixelColor(card->width() - Scale::wi(12), Scale::hi(10));
        return card->findChild<QLabel*>(QStringLiteral("shownStatus"))->text() + QLatin1Char(' ') + strip.name();
    }
    void checkCards(TableSubscribeManagePage* page)
    {
        const QString grey = QStringLiteral("#8f8f8f"), green = QStringLiteral("#00a833");
        const std::pair<const char*, QString> expected[] = {
            {"钱先生", QStringLiteral("已超时 ") + grey},  // cancelled, two hours past
            {"孙女士", QStringLiteral("已超时 ") + grey},  // used, three hours past
            {"郑先生", QStringLiteral("已超时 ") + green}, // timed out by the backend, still to come
            {"冯女士", QStringLiteral("已超时 ") + green}, // timed out by the backend, twenty minutes late
            {"陈先生", QStringLiteral("已取消 ") + grey},  // cancelled, still to come
        };
        ASSERT_TRUE(waitFor([&] { return cardOf(page, QStringLiteral("陈先生")) != nullptr; })) << page->cards().size();
        for (const auto& [name, shown] : expected) {
            QWidget* card = cardOf(page, QString::fromUtf8(name));
            ASSERT_NE(card, nullptr) << name;
            EXPECT_EQ(shownOf(card).toStdString(), shown.toStdString()) << name;
        }
    }
    // The list pulled down by a finger: what its header says on the way, in which face, and
    // after the refresh.
    void pullDown(TableSubscribeManagePage* page, const QString& name)
    {
        RefreshListView* list = page->list();
        QWidget* viewport = list->scrollArea()->viewport();
        auto* header = list->findChild<QWidget*>(QStringLiteral("refreshHeader"));
        ASSERT_NE(header, nullptr);
        QLabel* text = header->findChild<QLabel*>(QStringLiteral("indicatorText"));
        const QPoint from(viewport->width() / 2, Scale::wi(20));
        {
            auto finger = pressAndHold(viewport, from);
            ASSERT_TRUE(finger);
            finger->moveTo(from + QPoint(0, 40));
            EXPECT_EQ(list->headerText(), QStringLiteral("下拉刷新"));
            finger->moveTo(from + QPoint(0, 90));
            EXPECT_EQ(list->headerText(), QStringLiteral("松开刷新"));
            EXPECT_EQ(text->font().family().toStdString(), "AimamaPuHuiTi");
            EXPECT_EQ(QFontInfo(text->font()).family().toStdString(), "Noto Sans CJK SC") << "the till's CJK font stands in";
            picture(name + QStringLiteral("_pulled"));
        }
        // A page of fewer than twenty: the refresh leaves nothing more to load, and says so. The
        // pull began on a card and opened nothing.
        ASSERT_TRUE(waitFor([list] { return list->headerText() == QStringLiteral("没有更多了"); })) << list->headerText().toStdString();
        EXPECT_TRUE(DialogHost::openDialogs().isEmpty()) << "a pull opened a card";
        EXPECT_TRUE(list->headerMessage().startsWith(QStringLiteral("最后刷新时间 "))) << list->headerMessage().toStdString();
        picture(name + QStringLiteral("_refreshed"));
    }
};
} // namespace

TEST_F(ReservationStatesFlowTest, CardsShowTheStateOfTheirHourAndThePullSaysWhereItStands)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    const qint64 minute = 60 * 1000;
    ASSERT_TRUE(reservation("钱先生", -120 * minute, "cancel"));
    ASSERT_TRUE(reservation("孙女士", -180 * minute, "effectuate"));
    ASSERT_TRUE(reservation("郑先生", 30 * minute, "expire"));
    ASSERT_TRUE(reservation("冯女士", -20 * minute, "expire"));
    ASSERT_TRUE(reservation("陈先生", 90 * minute, "cancel"));

    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        if (size != app->window()->size())
            ASSERT_NE(rebuildAt(size), nullptr);
        TableSubscribeManagePage* page = openReservations();
        ASSERT_NE(page, nullptr);
        checkCards(page);
        ASSERT_FALSE(HasFatalFailure());
        picture(QStringLiteral("reservation_states"));
        pullDown(page, QStringLiteral("reservation_states"));
        ASSERT_FALSE(HasFatalFailure());
        checkCards(page);
        ASSERT_FALSE(HasFatalFailure());
        // A tap opens the card's detail with the state shown: a timed-out booking cannot be cancelled.
        ASSERT_TRUE(tap(cardOf(page, QStringLiteral("冯女士"))));
        auto* info = waitDialog<TableSubscribeInfoDialog>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->cancelButton(), nullptr);
        DialogHost::cancel(info);
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
        nav->back();
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    }
}
