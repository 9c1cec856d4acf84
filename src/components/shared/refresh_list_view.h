#pragma once
// A scrolling list with pull-to-refresh and load-more: a pull downwards at the top (a wheel
// turn up, or a drag down past the trigger distance while at the top) asks for a refresh;
// reaching the end (scrolling there, a wheel turn down, or a drag up past the trigger distance)
// asks for the next page. The owner answers with setRows/appendRows and says when there is no
// more. While the list is empty it shows the empty view it was given.
//
// The header above the list and the footer at its end say where a pull stands ("下拉刷新",
// "松开刷新", "加载中...", "刷新完成", or "没有更多了" when the refresh left nothing more to load;
// "上拉加载更多", "松开加载更多", "加载中...", "加载完成", "没有更多了"), with the time of the last run
// under it ("最后刷新时间 %T" / "最后加载时间 %T"), in grey in the lists' face "AimamaPuHuiTi".
// The header keeps its "done" text for a second; the footer none.
#include <QColor>
#include <QScrollArea>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;
class Timer;

class RefreshListView : public QWidget {
    Q_OBJECT
public:
    // How far a finger pulls before a release runs the refresh or the load (not scaled).
    static constexpr int triggerDistance = 70;
    static constexpr qint64 headerDoneMs = 1000;
    static constexpr qint64 footerDoneMs = 0;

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
    void scrollToTop();

    // What the header and the footer say now (empty while hidden), and their time lines.
    QString headerText() const;
    QString headerMessage() const;
    // Fills the list behind its rows (the window's grey shows through by default): a list whose
    // chosen row is drawn in a light grey needs a white one under it to be seen.
    void setListBackground(const QColor& color);
    QString footerText() const;
    QString footerMessage() const;

    // What a pull at the top or the end of the list does (tests call them too).
    void pullDown();
    void reachEnd();

Q_SIGNALS:
    void refreshRequested();
    void loadMoreRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Phase { idle, pulling, armed, working, done };
    struct Indicator {
        QWidget* box = nullptr;
        QLabel* text = nullptr;
        QLabel* message = nullptr;
        Phase phase = Phase::idle;
        QString lastRun; // the time of the last run, "" before the first
        Timer* doneTimer = nullptr;
    };
    Indicator makeIndicator(QWidget* parent);
    void finishRun(Indicator& ind, qint64 holdMs);
    void refreshView();

    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_list;
    QWidget* m_empty;
    Indicator m_header;
    Indicator m_footer;
    std::vector<QWidget*> m_rows;
    bool m_refreshing = false;
    bool m_loading = false;
    bool m_noMore = false;
    // Where a drag began that may pull the header down or the footer up; -1 when none.
    int m_dragStartY = -1;
    int m_footDragStartY = -1;
};
