#pragma once
// Shows a PagedList in a RefreshListView: its rows (rebuilt by makeRow whenever they change), its
// refreshing / loading / nothing-more state, and the view's pull and end-of-list asks passed to
// refresh and loadMore. With refreshNow the list refreshes as it is shown.
#include "components/refresh_list_view.h"
#include "controller/paged_list.h"
#include <functional>

template <class T>
void bindPagedList(RefreshListView* view, PagedList<T>& list, Observable<std::vector<T>>& rows,
                   std::function<QWidget*(const T& row)> makeRow, std::function<void()> refresh, std::function<void()> loadMore,
                   bool refreshNow = true)
{
    auto showRows = [view, &rows, makeRow] {
        std::vector<QWidget*> widgets;
        widgets.reserve(rows.get().size());
        for (const T& r : rows.get())
            widgets.push_back(makeRow(r));
        view->setRows(widgets);
    };
    auto showState = [view, &list] {
        const PageLoadState s = list.state.get();
        if (s.refreshing)
            view->beginRefresh();
        else
            view->endRefresh();
        if (!s.loading)
            view->endLoading();
        view->setNoMore(s.noMore);
    };
    rows.listen(view, showRows);
    list.state.listen(view, showState);
    QObject::connect(view, &RefreshListView::refreshRequested, view, [refresh] { refresh(); });
    QObject::connect(view, &RefreshListView::loadMoreRequested, view, [loadMore] { loadMore(); });
    showRows();
    showState();
    if (refreshNow)
        refresh();
}
