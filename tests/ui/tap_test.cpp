// The tap helper itself: a tap, a tap at a point and a drag reach the widget a finger would
// reach there, and each refuses (sending nothing) a point that is covered, clipped or outside.
#include "support/test_env.h"
#include "ui/tap.h"
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest-spi.h>

namespace {
// Records what a finger did to it: "press 10,20", "move 15,20", "release 20,20".
class Pad : public QWidget {
public:
    using QWidget::QWidget;
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* e) override { note("press", e); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            note("move", e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { note("release", e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { note("double", e); }

private:
    void note(const char* what, QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        seen << QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(p.x()).arg(p.y());
    }
};

class TapTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        window.resize(400, 300);
        // pad at (0,0) 200x100, half of it inside a 100-wide frame that clips the rest
        frame = new QWidget(&window);
        frame->setGeometry(0, 0, 100, 300);
        frame->setObjectName("frame");
        pad = new Pad(frame);
        pad->setGeometry(0, 0, 200, 100);
        pad->setObjectName("pad");
        // a cover over the pad's lower left corner
        cover = new QWidget(frame);
        cover->setGeometry(0, 60, 50, 40);
        cover->setObjectName("cover");
        // a second pad, whole, on its own
        whole = new Pad(&window);
        whole->setGeometry(200, 0, 200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    QWidget* frame = nullptr;
    Pad* pad = nullptr;
    QWidget* cover = nullptr;
    Pad* whole = nullptr;
};
} // namespace

TEST_F(TapTest, APointIsTappedOnlyWhereAFingerReachesIt)
{
    ASSERT_TRUE(tapAt(pad, QPoint(70, 20)));
    EXPECT_EQ(pad->seen, (QStringList{"press 70,20", "release 70,20"}));
    pad->seen.clear();

    struct Case {
        QPoint at;
        const char* why;
    };
    for (const Case& c : {Case{{20, 80}, "is covered at (20,80) by QWidget \"cover\""}, Case{{150, 20}, "is clipped by QWidget \"frame\""},
                          Case{{250, 20}, "lies outside its 200x100"}, Case{{-1, 5}, "lies outside"}}) {
        bool sent = true;
        EXPECT_NONFATAL_FAILURE(sent = tapAt(pad, c.at), c.why);
        EXPECT_FALSE(sent) << c.why;
    }
    EXPECT_TRUE(pad->seen.isEmpty()) << pad->seen.join('|').toStdString();

    // A whole tap looks at the rectangle: half of the pad is cut off by the frame.
    EXPECT_NONFATAL_FAILURE(tap(pad), "is clipped by QWidget \"frame\": 100x100 of 200x100 shown");
    ASSERT_TRUE(tap(whole, TapHow::twice));
    EXPECT_EQ(whole->seen.value(0), "press 99,99") << "the centre of a 200x200 rectangle";
    EXPECT_TRUE(whole->seen.contains("double 99,99")) << whole->seen.join('|').toStdString();

    // Nothing reaches a disabled or hidden control at any point.
    whole->seen.clear();
    whole->setEnabled(false);
    EXPECT_NONFATAL_FAILURE(tapAt(whole, QPoint(10, 10)), "is disabled");
    whole->setEnabled(true);
    whole->hide();
    EXPECT_NONFATAL_FAILURE(tapAt(whole, QPoint(10, 10)), "is hidden");
    EXPECT_TRUE(whole->seen.isEmpty());
}

TEST_F(TapTest, ADragPressesMovesInStepsAndReleasesThroughTheWindow)
{
    ASSERT_TRUE(drag(whole, QPoint(20, 20), QPoint(120, 60), 4));
    EXPECT_EQ(whole->seen, (QStringList{"press 20,20", "move 45,30", "move 70,40", "move 95,50", "move 120,60", "release 120,60"}));

    // A finger that leaves the widget still belongs to it until lifted.
    whole->seen.clear();
    ASSERT_TRUE(drag(whole, QPoint(20, 20), QPoint(-20, 20), 1));
    EXPECT_EQ(whole->seen, (QStringList{"press 20,20", "move -20,20", "release -20,20"}));

    // The start is checked as a tap's point.
    pad->seen.clear();
    EXPECT_NONFATAL_FAILURE(drag(pad, QPoint(20, 80), QPoint(60, 20)), "cannot drag: QWidget \"pad\" is covered at (20,80)");
    EXPECT_NONFATAL_FAILURE(drag(pad, QPoint(150, 20), QPoint(60, 20)), "is clipped by");
    EXPECT_TRUE(pad->seen.isEmpty()) << pad->seen.join('|').toStdString();
}
