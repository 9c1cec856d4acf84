#pragma once
// Chooses an entry of a drop-down as a finger does: a tap opens the list, a tap on the entry's
// row picks it (a second tap too soon after the first would count as a double tap).
#include "ui/tap.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

// The entry at that row, tapped in the open list.
inline void chooseRowIn(QComboBox* box, int row)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tap(box));
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    ASSERT_GE(row, 0);
    // a release soon after the list opened belongs to the tap that opened it
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    view->scrollTo(view->model()->index(row, 0));
    QCoreApplication::processEvents();
    const QRect r = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(tapAt(view->viewport(), r.center()));
    ASSERT_TRUE(QTest::qWaitFor([view, box, row] { return !view->isVisible() && box->currentIndex() == row; }))
        << "chose " << box->currentIndex() << " for " << row;
}

// The entry of that text (or ending in it).
inline void chooseIn(QComboBox* box, const QString& text, Qt::MatchFlags match = Qt::MatchExactly)
{
    ASSERT_NE(box, nullptr);
    const int row = box->findText(text, match);
    ASSERT_GE(row, 0) << text.toStdString();
    chooseRowIn(box, row);
}
