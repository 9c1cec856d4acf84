#pragma once
// A list read page by page, with the rules every paged list of the orders screens shares: a
// refresh starts again at page 1 and always offers one more load afterwards; a load appends the
// next page, offers a further one only after a page of at least the threshold's rows, and moves
// the page counter on only when the page brought rows. A reply that arrives after a newer refresh
// (or after the list went away) is dropped, and a load while another runs is not started, so a
// page is never shown twice. The rows live in an Observable the owner holds; the view binds a
// RefreshListView to state (components/shared/paged_list_binding.h).
#include "common/observable.h"
#include <functional>
#include <memory>
#include <vector>
#include <qcoro/qcorotask.h>

struct PageLoadState {
    bool refreshing = false;
    bool loading = false;
    bool noMore = false;
    bool loaded = false; // a refresh has finished once (the empty view may show)
    bool operator==(const PageLoadState&) const = default;
};

template <class T> class PagedList {
public:
    using Fetch = std::function<QCoro::Task<std::vector<T>>(int page)>;

    // moreThreshold: a page of at least this many rows offers a further load; 0: any page that
    // brought rows does.
    PagedList(Observable<std::vector<T>>& rows, int moreThreshold) : m_rows(rows), m_threshold(moreThreshold) {}
    ~PagedList() { m_life->alive = false; }
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    Observable<PageLoadState> state;
    // The next page to load; 0 until the first refresh.
    int page() const { return m_page; }

    // Page 1 replaces the rows, after head (rows that stand above the pages). False when the reply
    // was dropped (a newer refresh, or the list went away).
    QCoro::Task<bool> refresh(Fetch fetch, std::vector<T> head = {})
    {
        auto life = m_life;
        const quint64 generation = ++life->generation;
        m_page = 1;
        setState([](PageLoadState& s) {
            s.refreshing = true;
            s.loading = false;
            s.noMore = false;
        });
        auto t = fetch(1);
        std::vector<T> rows = co_await std::move(t);
        if (!life->alive || life->generation != generation)
            co_return false;
        head.insert(head.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        m_rows.set(std::move(head));
        m_page = 2;
        setState([](PageLoadState& s) {
            s.refreshing = false;
            s.noMore = false;
            s.loaded = true;
        });
        co_return true;
    }

    // Appends the next page. False when nothing was asked (refreshing, loading, nothing more,
    // never refreshed) or the reply was dropped.
    QCoro::Task<bool> loadMore(Fetch fetch)
    {
        const PageLoadState now = state.get();
        if (m_page == 0 || now.refreshing || now.loading || now.noMore)
            co_return false;
        auto life = m_life;
        const quint64 generation = life->generation;
        setState([](PageLoadState& s) { s.loading = true; });
        auto t = fetch(m_page);
        std::vector<T> rows = co_await std::move(t);
        if (!life->alive || life->generation != generation)
            co_return false;
        const bool more = !rows.empty() && int(rows.size()) >= m_threshold;
        if (!rows.empty()) {
            m_rows.update([&](std::vector<T>& list) {
                list.insert(list.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
            });
            ++m_page;
        }
        setState([more](PageLoadState& s) {
            s.loading = false;
            s.noMore = !more;
        });
        co_return true;
    }

private:
    template <class F> void setState(F&& f)
    {
        PageLoadState s = state.get();
        f(s);
        state.set(s);
    }
    struct Life {
        bool alive = true;
        quint64 generation = 0;
    };
    Observable<std::vector<T>>& m_rows;
    int m_threshold;
    int m_page = 0;
    std::shared_ptr<Life> m_life = std::make_shared<Life>();
};
