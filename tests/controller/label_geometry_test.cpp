// The label editor's geometry: the conversions between a component's canvas rectangle and its
// stored fields, the first rectangles of new components, the size steps, and the drop rule.
#include "controller/labels/label_geometry.h"
#include <gtest/gtest.h>

namespace G = LabelGeometry;

namespace {
LabelPrintComponentsEntity stored(qint64 x, qint64 y, double width, double height)
{
    LabelPrintComponentsEntity c;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

std::string text(const QRectF& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()).toStdString();
}
} // namespace

TEST(LabelGeometry, ConversionsAndDrops)
{
    // The paper of 40 by 30 mm is 280 by 210 pixels, its corner at (42, 42).
    EXPECT_EQ(G::paperPixels(40, 30), QSize(280, 210));
    EXPECT_EQ(G::paperPixels(75, 40), QSize(525, 280));

    // Load and save are each other's inverse, reals included.
    struct Load {
        LabelPrintComponentsEntity c;
        const char* rect;
    };
    for (const Load& l : {Load{stored(6, 16, 162, 80), "49,59,211,139"}, Load{stored(-1, 0, 274.6666622161865, 60), "42,43,316.667,103"},
                          Load{stored(-33, -10, 100, 0), "10,33,110,33"}}) {
        SCOPED_TRACE(l.rect);
        LabelPrintComponentsEntity c = l.c;
        c.rect = G::loadRect(c);
        EXPECT_EQ(text(c.rect), l.rect);
        G::applySave(c);
        EXPECT_EQ(c.x, l.c.x);
        EXPECT_EQ(c.y, l.c.y);
        EXPECT_DOUBLE_EQ(c.width, l.c.width);
        EXPECT_DOUBLE_EQ(c.height, l.c.height);
    }

    // New components: the label's width less 10 at the stored (0, 0), 0 high; a bar code 220 by 50.
    EXPECT_EQ(text(G::newComponentRect(40)), "43,43,313,43");
    EXPECT_EQ(text(G::newComponentRect(75)), "43,43,558,43");
    EXPECT_EQ(text(G::newBarcodeRect()), "43,43,263,93");
    LabelPrintComponentsEntity fresh;
    fresh.rect = G::newComponentRect(40);
    G::applySave(fresh);
    EXPECT_EQ(fresh.x, 0);
    EXPECT_EQ(fresh.y, 0);
    EXPECT_DOUBLE_EQ(fresh.width, 270);
    EXPECT_DOUBLE_EQ(fresh.height, 0);

    // A size change keeps left, top and width; the box becomes 40 x size high.
    EXPECT_EQ(text(G::resized(QRectF(QPointF(49, 59), QPointF(211, 139)), 2.5)), "49,59,211,159");

    // Drops, by the window corner of the copy on a 40 by 30 template: accepted left of the
    // paper's right edge and above its bottom edge, nowhere else checked.
    struct Drop {
        QPointF at;
        bool accepted;
        qint64 x, y; // stored after the save
    };
    for (const Drop& d : {Drop{{100, 200}, true, 57, 101}, Drop{{10, 200}, true, -33, 101}, Drop{{321.9, 307.9}, true, 278, 208},
                          Drop{{322, 200}, false, 0, 0}, Drop{{100, 308}, false, 0, 0}, Drop{{0, 0}, true, -43, -99}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(d.at.x()).arg(d.at.y()).toStdString());
        EXPECT_EQ(G::dropAccepted(d.at, 40, 30), d.accepted);
        if (!d.accepted)
            continue;
        LabelPrintComponentsEntity c;
        c.rect = G::dropRect(QRectF(QPointF(43, 43), QPointF(143, 83)), d.at);
        G::applySave(c);
        EXPECT_EQ(c.x, d.x);
        EXPECT_EQ(c.y, d.y);
        EXPECT_DOUBLE_EQ(c.width, 100); // the width is kept
        EXPECT_DOUBLE_EQ(c.height, 0);
    }
    // A paper of no size takes no drop.
    EXPECT_FALSE(G::dropAccepted({42, 98}, 0, 30));
    // The app bar is added in one place, both ways.
    EXPECT_EQ(G::canvasOf(G::windowOf({5, 7})), QPointF(5, 7));
    EXPECT_EQ(G::windowOf({0, 0}), QPointF(0, 56));
}

TEST(LabelGeometry, SizeSteps)
{
    struct Step {
        double size;
        qint64 xm, ym;
        std::optional<double> up, down;
    };
    for (const Step& s : {Step{1.0, 1, 1, 1.5, std::nullopt}, Step{1.5, 1, 2, 2.0, 1.0}, Step{2.0, 2, 2, 2.5, 1.5}, Step{2.5, 2, 3, 3.0, 2.0},
                          Step{3.0, 3, 3, 3.5, 2.5}, Step{3.5, 3, 4, 4.0, 3.0}, Step{4.0, 4, 4, std::nullopt, 3.5}}) {
        SCOPED_TRACE(s.size);
        EXPECT_EQ(G::multiplicationsOf(s.size).x, s.xm);
        EXPECT_EQ(G::multiplicationsOf(s.size).y, s.ym);
        EXPECT_EQ(G::stepFrom(s.size, 1), s.up);
        EXPECT_EQ(G::stepFrom(s.size, -1), s.down);
    }
    // A size between the steps (a template made elsewhere) goes to the next step its way.
    EXPECT_EQ(G::stepFrom(1.2, 1), 1.5);
    EXPECT_EQ(G::stepFrom(1.2, -1), 1.0);
    EXPECT_EQ(G::stepFrom(0.5, -1), std::nullopt);
}
