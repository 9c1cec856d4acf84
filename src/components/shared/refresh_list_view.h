#pragma once
// A scrolling list with pull-to-refresh and load-more: a pull downwards at the top (a wheel
// turn up or a drag down while at the top) asks for a refresh, reaching the end asks for the
// next page. The owner answers with setRows/appendRows and says when there is no more. While
// the list is empty it shows the empty view it was given; while refreshing, a spinner line.
#include <QScrollArea>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

class RefreshListView : public QWidget {
    Q_OBJECT
public:
    explicit RefreshListView(QWidget* empty, QWidget* parent = nullptr);

    void setRows(const std::vector<QWidget*>& rows); // replaces the rows (they become children)
    void appendRows(const std::vector<QWidget*>& rows);
    int rowCount() const { return int(m_rows.size()); }
    QWidget* row(int i) const { return m_rows[size_t(i)]; }

    void beginRefresh();
    void endRefresh();
    bool isRefreshing() const { return m_refreshing; }
    // "No more": load-more stops asking until the next refresh.
    void setNoMore(bool noMore);
    bool noMore() const { return m_noMore; }
    void endLoading();
    bool isLoading() const { return m_loading; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QString footerText() const;

    // What a pull at the top or the end of the list does (tests call them too).
    void pullDown();
    void reachEnd();

Q_SIGNALS:
    void refreshRequested();
    void loadMoreRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refreshView();

    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_list;
    QWidget* m_empty;
    QLabel* m_header;
    QLabel* m_footer;
    std::vector<QWidget*> m_rows;
    bool m_refreshing = false;
    bool m_loading = false;
    bool m_noMore = false;
    int m_dragStartY = -1;
};
