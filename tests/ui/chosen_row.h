#pragma once
// What a list draws under its rows and what a row is filled with, as on the screen: how plainly
// a chosen row stands out. The fill is read just inside the row's left edge (left of any text),
// the list below its last row (lists in these tests are short).
#include "components/shared/refresh_list_view.h"
#include <QImage>
#include <QScrollArea>
#include <cstdlib>

inline int greyUnderRows(RefreshListView* list)
{
    QWidget* viewport = list->scrollArea()->viewport();
    return qGray(list->grab().toImage().pixel(viewport->mapTo(list, QPoint(12, viewport->height() - 6))));
}

inline int greyOfRow(RefreshListView* list, QWidget* row)
{
    return qGray(list->grab().toImage().pixel(row->mapTo(list, QPoint(12, row->height() / 2))));
}

// Grey levels between a row's fill and the list under it.
inline int rowContrast(RefreshListView* list, QWidget* row) { return std::abs(greyOfRow(list, row) - greyUnderRows(list)); }
