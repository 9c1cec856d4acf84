/*
 * Checks the route stack together with the controllers that routes put into the shared Registry.
 * Each test drives a Navigator built from four small entries, then reads the stack, the Registry
 * or the recorded toasts to see what the change did. A controller registered while its route is
 * being opened belongs to that route and is closed and removed when the route leaves the stack.
 */
#include "common/controller.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "support/test_env.h"

namespace {
struct PageCtl : Controller {
    // Static, because the counts must outlast the controllers and the tests hold no pointer to
    // those. SetUp therefore sets them back to zero.
    static inline int inits = 0, closes = 0;
    void onInit() override { ++inits; }
    void onClose() override { ++closes; }
};
struct OtherCtl : Controller {};

struct NavTest : TestEnv {
    std::unique_ptr<Navigator> nav;
    void SetUp() override
    {
        TestEnv::SetUp();
        PageCtl::inits = PageCtl::closes = 0;
        auto withCtl = [](const QVariant&) -> QObject* {
            Registry::instance().put(std::make_shared<PageCtl>());
            return new QObject();
        };
        // "/ctl" is listed twice on purpose: the second entry builds no page and registers
        // nothing, so using it would show. "/bound" registers one controller in its separate step
        // and another while building its page.
        nav = std::make_unique<Navigator>(std::vector<RouteEntry>{
            {"/a", nullptr, [](const QVariant&) -> QObject* { return new QObject(); }},
            {"/ctl", nullptr, withCtl},
            {"/ctl", nullptr, [](const QVariant&) -> QObject* { return nullptr; }},
            {"/bound", [] { Registry::instance().put(std::make_shared<OtherCtl>()); }, withCtl},
        });
    }
};
} // namespace

TEST_F(NavTest, StackOperationsAndArguments)
{
    nav->push("/a");
    nav->push("/ctl", 7);
    EXPECT_EQ(nav->stack(), (QStringList{"/a", "/ctl"}));
    EXPECT_EQ(nav->arguments().toInt(), 7);
    nav->replace("/a");
    EXPECT_EQ(nav->stack(), (QStringList{"/a", "/a"}));
    nav->resetTo("/ctl");
    EXPECT_EQ(nav->stack(), QStringList{"/ctl"});
    nav->back();
    EXPECT_EQ(nav->stack(), QStringList{"/ctl"}) << "the last route stays";
    nav->push("/nowhere");
    EXPECT_EQ(nav->stack(), QStringList{"/ctl"});
}

TEST_F(NavTest, ControllersLiveWhileTheirRouteIsOnTheStack)
{
    nav->push("/a");
    nav->push("/ctl");
    EXPECT_TRUE(Registry::instance().isRegistered<PageCtl>());
    EXPECT_EQ(PageCtl::inits, 1) << "the first entry of a name serves";
    nav->back();
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtl>());
    EXPECT_EQ(PageCtl::closes, 1);
    nav->push("/ctl");
    EXPECT_EQ(PageCtl::inits, 2) << "a fresh controller each time";

    // PageCtl belongs both to the "/ctl" that goes and to the "/bound" that comes, so removing the
    // old route's controllers must not take the new one along.
    nav->resetTo("/bound");
    EXPECT_TRUE(Registry::instance().isRegistered<OtherCtl>());
    EXPECT_TRUE(Registry::instance().isRegistered<PageCtl>());
    nav->resetTo("/a");
    EXPECT_FALSE(Registry::instance().isRegistered<OtherCtl>());
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtl>());
}

TEST_F(NavTest, EveryRouteChangeDismissesTheBusyOverlay)
{
    ToastUtils::showLoading("加载中");
    nav->push("/a");
    EXPECT_FALSE(toasts().loading);
    ToastUtils::showLoading();
    nav->push("/ctl");
    nav->back();
    // Two pushes and one back make three, so a route change dismisses even when no overlay is
    // showing.
    EXPECT_EQ(toasts().dismissed, 3);
}

TEST_F(NavTest, PushForResult)
{
    nav->push("/a");
    auto r = nav->pushForResult("/ctl");
    nav->back(QVariant(QStringLiteral("paid")));
    // Moves no time, but gives the waiting task its turn to finish.
    clock().advance(0);
    ASSERT_TRUE(r.isReady());
    EXPECT_EQ(runTask(r).toString(), "paid");
}

TEST_F(NavTest, RegistryLifecycleAndLookupByType)
{
    // Not a Controller: the Registry also takes plain types and finds them by type.
    struct Svc {
        int v = 3;
    };
    auto& reg = Registry::instance();
    EXPECT_EQ(reg.find<Svc>(), nullptr);
    reg.put(std::make_shared<Svc>());
    EXPECT_EQ(reg.find<Svc>()->v, 3);
    EXPECT_TRUE(reg.remove<Svc>());
    EXPECT_FALSE(reg.remove<Svc>());

    struct ReadyCtl : Controller {
        bool ready = false;
        void onReady() override { ready = true; }
    };
    auto* c = reg.put(std::make_shared<ReadyCtl>());
    EXPECT_FALSE(c->ready);
    clock().advance(0);
    EXPECT_TRUE(c->ready) << "onReady comes one turn of the event loop after onInit";
}
