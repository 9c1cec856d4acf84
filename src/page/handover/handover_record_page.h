#pragma once
// "/handover-record", "交班记录": the backend's hand-overs of the chosen range and clerk, two cards
// a row, with their count and total takings above them and the filters at the right; a card
// opens the hand-over's detail.
#include <QPixmap>
#include <QWidget>
#include <qcoro/qcorotask.h>

class HandoverRecordController;
enum class HandoverLoadResult;
class QLabel;
class QMenu;
class QPushButton;
class RefreshListView;

class HandoverRecordPage : public QWidget {
    Q_OBJECT
public:
    explicit HandoverRecordPage(QWidget* parent = nullptr);
    HandoverRecordController* controller() const { return m_controller; }
    RefreshListView* list() const { return m_list; }
    QList<QWidget*> cards() const;
    QLabel* countLabel() const { return m_count; }
    QLabel* sumLabel() const { return m_sum; }
    QPushButton* dateButton() const { return m_date; }
    QPushButton* clerkButton() const { return m_clerk; }
    QMenu* dateMenu() const { return m_dateMenu; }
    QMenu* clerkMenu() const { return m_clerkMenu; }
    QLabel* fromLabel() const { return m_from; }
    QLabel* toLabel() const { return m_to; }
    // A refresh as a pull starts it, and the two filters; each done when its replies are shown.
    QCoro::Task<void> refresh();
    QCoro::Task<void> chooseDate(QString dateType);
    QCoro::Task<void> chooseClerk(int index);
    bool isBusy() const { return m_busy > 0; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QWidget* buildFilters();
    void showRecords();
    void showTotals();
    void showFilters();
    void fillClerkMenu();
    QCoro::Task<void> loadMore();
    // Shows the refresh indicator until run ends (unless a later refresh replaced it).
    QCoro::Task<void> runRefresh(QCoro::Task<HandoverLoadResult> run);

    HandoverRecordController* m_controller;
    RefreshListView* m_list;
    QLabel* m_count;
    QLabel* m_sum;
    QPushButton* m_date = nullptr;
    QPushButton* m_clerk = nullptr;
    QMenu* m_dateMenu = nullptr;
    QMenu* m_clerkMenu = nullptr;
    QLabel* m_from = nullptr;
    QLabel* m_to = nullptr;
    QLabel* m_dateText = nullptr;
    QLabel* m_clerkName = nullptr;
    bool m_shownOnce = false;
    int m_busy = 0;
    QPixmap m_background;
};
