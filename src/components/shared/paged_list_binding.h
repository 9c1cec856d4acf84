#pragma once
// Shows a PagedList in a RefreshListView: its rows (rebuilt by makeRow whenever they change), its
// refreshing / loading / nothing-more state, and the view's pull and end-of-list asks passed to
// refresh and loadMore. With refreshNow the list refreshes as it is shown.
#include "components/shared/refresh_list_view.h"
#include "controller/shared/paged_list.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPointer>
#include <functional>

namespace PagedListBinding {
template <class T> std::vector<QWidget*> widgetsOf(const std::vector<T>& rows, const std::function<QWidget*(const T& row)>& makeRow)
{
    std::vector<QWidget*> widgets;
    widgets.reserve(rows.size());
    for (const T& r : rows)
        widgets.push_back(makeRow(r));
    return widgets;
}

// What both bindings share: the widgets built from the rows whenever they change, the list's
// refreshing / loading / nothing-more state, and the view's asks passed on.
template <class T>
void bind(RefreshListView* view, PagedList<T>& list, Observable<std::vector<T>>& rows, std::function<std::vector<QWidget*>()> build,
          std::function<void()> refresh, std::function<void()> loadMore, bool refreshNow)
{
    auto showRows = [view, build] { view->setRows(build()); };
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
} // namespace PagedListBinding

template <class T>
void bindPagedList(RefreshListView* view, PagedList<T>& list, Observable<std::vector<T>>& rows,
                   std::function<QWidget*(const T& row)> makeRow, std::function<void()> refresh, std::function<void()> loadMore,
                   bool refreshNow = true)
{
    auto build = [&rows, makeRow] { return PagedListBinding::widgetsOf<T>(rows.get(), makeRow); };
    PagedListBinding::bind<T>(view, list, rows, build, std::move(refresh), std::move(loadMore), refreshNow);
}

// The rows built again whenever `chosen` changes, so that the chosen row follows the choice.
// rows and chosen belong to one owner (a controller's state), which outlives the view's listening.
template <class T, class S>
void rebuildRowsOn(Observable<S>& chosen, RefreshListView* view, Observable<std::vector<T>>& rows, std::function<QWidget*(const T& row)> makeRow)
{
    chosen.listen(view, [view, &rows, makeRow] { view->setRows(PagedListBinding::widgetsOf<T>(rows.get(), makeRow)); });
}

// A list's refresh or page load as a call of its owner's own coroutine, made only while the owner
// is there.
template <class C> std::function<void()> whileAlive(QPointer<C> owner, QCoro::Task<void> (C::*load)(), const char* what)
{
    return [owner, load, what] {
        if (owner)
            spawn((owner.data()->*load)(), what);
    };
}

// The same list as a grid: rows of `columns` cells (the last row filled up with blank room).
template <class T>
void bindPagedGrid(RefreshListView* view, PagedList<T>& list, Observable<std::vector<T>>& rows, int columns, int spacing,
                   std::function<QWidget*(const T& cell)> makeCell, std::function<void()> refresh, std::function<void()> loadMore,
                   bool refreshNow = true)
{
    auto build = [&rows, columns, spacing, makeCell] {
        std::vector<QWidget*> widgets;
        const auto& all = rows.get();
        for (size_t i = 0; i < all.size(); i += size_t(columns)) {
            auto* row = new QWidget();
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, spacing);
            h->setSpacing(spacing);
            for (size_t j = i; j < i + size_t(columns); ++j) {
                if (j < all.size())
                    h->addWidget(makeCell(all[j]), 1);
                else
                    h->addStretch(1);
            }
            widgets.push_back(row);
        }
        return widgets;
    };
    PagedListBinding::bind<T>(view, list, rows, build, std::move(refresh), std::move(loadMore), refreshNow);
}

// Starts a refresh or a page load whose answer the view takes from the list itself.
inline void spawnLoad(QCoro::Task<bool> task, const char* what)
{
    spawn([](QCoro::Task<bool> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)), what);
}
