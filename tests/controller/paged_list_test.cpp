// The paging every orders list shares: refresh, load more, the threshold, and replies that come
// too late.
#include "common/completer.h"
#include "controller/shared/paged_list.h"
#include "support/test_env.h"
#include <QCoreApplication>
#include <map>

namespace {

class PagedListTest : public TestEnv {};

// Consecutive numbers make a repeated, missing or misplaced row visible: pageOf(200, 3) is 200,
// 201, 202.
std::vector<int> pageOf(int first, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

// A source whose pages are answered when the test says so.
struct HeldSource {
    // Requests by page number, in the order they were asked: asked[1][0] is the oldest request for
    // page 1.
    std::map<int, std::vector<Completer<std::vector<int>>>> asked;
    PagedList<int>::Fetch fetch()
    {
        // The copy kept in the map and the one awaited share one result, so completing the stored
        // copy resumes the waiting fetch. After the suspension only the local completer is used.
        return [this](int page) -> QCoro::Task<std::vector<int>> {
            Completer<std::vector<int>> c;
            asked[page].push_back(c);
            co_return co_await c;
        };
    }
};

void settle()
{
    // Several rounds, because handling one event can queue the next.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST_F(PagedListTest, RefreshThenLoadsUntilAShortOrEmptyPage)
{
    Observable<std::vector<int>> rows;
    PagedList<int> list(rows, 20);
    // Against the threshold of 20: an empty first page, a full one, then one that is a single row
    // short. Page 4 must never be asked for.
    std::map<int, int> sizes{{1, 0}, {2, 20}, {3, 19}, {4, 0}};
    int asks = 0;
    auto fetch = [&](int page) -> QCoro::Task<std::vector<int>> {
        ++asks;
        co_return pageOf(page * 100, sizes[page]);
    };

    EXPECT_FALSE(runTask(list.loadMore(fetch))) << "no load before the first refresh";
    EXPECT_TRUE(runTask(list.refresh(fetch, {7, 8})));
    EXPECT_EQ(rows.get(), (std::vector<int>{7, 8})) << "the rows above the pages, then an empty page 1";
    EXPECT_EQ(list.page(), 2);
    EXPECT_FALSE(list.state.get().noMore) << "a refresh always offers one more load";
    EXPECT_TRUE(list.state.get().loaded);

    EXPECT_TRUE(runTask(list.loadMore(fetch)));
    // The 2 leading rows, 0 from page 1 and 20 from page 2; the next load adds 19 and makes 41.
    EXPECT_EQ(rows.get().size(), 22u);
    EXPECT_EQ(list.page(), 3);
    EXPECT_FALSE(list.state.get().noMore) << "a page of 20 may be followed by more";

    EXPECT_TRUE(runTask(list.loadMore(fetch)));
    EXPECT_EQ(rows.get().size(), 41u);
    EXPECT_EQ(list.page(), 4);
    EXPECT_TRUE(list.state.get().noMore) << "19 rows end the list";
    EXPECT_FALSE(runTask(list.loadMore(fetch))) << "nothing is asked after the end";
    // Pages 1, 2 and 3. The load before the first refresh and the one after the end were turned
    // down without a fetch.
    EXPECT_EQ(asks, 3);

    // With no leading rows given, this refresh must also clear 7 and 8, and it must lift the
    // noMore left by the short page.
    sizes[2] = 0;
    EXPECT_TRUE(runTask(list.refresh(fetch)));
    EXPECT_TRUE(rows.get().empty());
    EXPECT_FALSE(list.state.get().noMore);
    EXPECT_TRUE(runTask(list.loadMore(fetch)));
    EXPECT_EQ(list.page(), 2) << "an empty page leaves the counter";
    EXPECT_TRUE(list.state.get().noMore);
}

TEST_F(PagedListTest, AnyPageOffersMoreWithoutAThreshold)
{
    Observable<std::vector<int>> rows;
    PagedList<int> list(rows, 0);
    // Pages 1 and 2 hold one row each and page 3 none, so only the empty page can end the list.
    auto fetch = [](int page) -> QCoro::Task<std::vector<int>> { co_return page < 3 ? pageOf(page, 1) : std::vector<int>{}; };
    runTask(list.refresh(fetch));
    runTask(list.loadMore(fetch));
    EXPECT_FALSE(list.state.get().noMore) << "one row is enough";
    runTask(list.loadMore(fetch));
    EXPECT_TRUE(list.state.get().noMore);
    EXPECT_EQ(rows.get(), (std::vector<int>{1, 2}));
}

TEST_F(PagedListTest, LateRepliesAreDroppedAndLoadsNeverOverlap)
{
    Observable<std::vector<int>> rows;
    PagedList<int> list(rows, 20);
    HeldSource src;

    auto first = list.refresh(src.fetch());
    auto second = list.refresh(src.fetch());
    // Both fetches must have registered their request before the answers can be given in reverse
    // order.
    settle();
    ASSERT_EQ(src.asked[1].size(), 2u);
    src.asked[1][1].complete(pageOf(1, 20)); // the newer refresh answers first
    settle();
    src.asked[1][0].complete(pageOf(900, 3)); // the older one comes too late
    EXPECT_FALSE(runTask(first));
    EXPECT_TRUE(runTask(second));
    EXPECT_EQ(rows.get(), pageOf(1, 20));

    auto load = list.loadMore(src.fetch());
    auto again = list.loadMore(src.fetch());
    EXPECT_FALSE(runTask(again)) << "a second load while one runs is not started";
    auto refresh = list.refresh(src.fetch());
    settle();
    // Page 2 has just this one request, since the refused second load never fetched. The refresh
    // made the third request for page 1, hence back() below.
    src.asked[2].front().complete(pageOf(21, 20)); // the load's page, after a refresh began
    src.asked[1].back().complete(pageOf(1, 5));
    EXPECT_FALSE(runTask(load));
    EXPECT_TRUE(runTask(refresh));
    EXPECT_EQ(rows.get(), pageOf(1, 5)) << "no page is shown twice or out of order";
    // The dropped load must not leave the flag set, as a running load blocks the next one.
    EXPECT_FALSE(list.state.get().loading);
}

TEST_F(PagedListTest, AReplyAfterTheListWentAwayIsDropped)
{
    auto rows = std::make_unique<Observable<std::vector<int>>>();
    auto list = std::make_unique<PagedList<int>>(*rows, 20);
    HeldSource src;
    auto t = list->refresh(src.fetch());
    settle();
    // The list goes first because it was built on a reference to rows. The task still waits, and
    // the answer below resumes it with both gone, so it has to notice that before touching either.
    list.reset();
    rows.reset();
    src.asked[1].front().complete(pageOf(1, 3));
    EXPECT_FALSE(runTask(t));
}
