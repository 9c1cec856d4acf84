#pragma once
// The table floor, the tables tab of the cashier screen in the modes with tables: the state tabs
// with their counts, the "预订管理" button, the area tabs, the count and amount of open table
// orders, and the grid of table tiles (7 a row). A tap selects a tile (the selected one again:
// none), a double tap opens a free table or starts a batch at an occupied one, a tap beside the
// tiles clears the selection. The selected-table panel stands over the right edge while a table
// is selected. A new floor reaches the tiles once no finger is down on one. Everything shown
// comes from TableController and its TableState.
#include "model/table_info_entity.h"
#include <QPointer>
#include <QWidget>
#include <vector>

class CategoryTabBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TableActionPanel;
class TableController;

class TablePage : public QWidget {
    Q_OBJECT
public:
    explicit TablePage(QWidget* parent = nullptr);

    CategoryTabBar* statusTabs() const { return m_statusTabs; }
    CategoryTabBar* areaTabs() const { return m_areaTabs; }
    QPushButton* reservationButton() const { return m_reservations; }
    QLabel* waitCountLabel() const { return m_waitCount; }
    QLabel* waitAmountLabel() const { return m_waitAmount; }
    TableActionPanel* panel() const { return m_panel; }
    // The tile shown for a table (null when it is filtered out).
    QWidget* tileOf(const QString& tableId) const;
    // The shown tiles' table ids, in grid order.
    QStringList shownTableIds() const;

    // What a double tap on a tile does (tests call it too).
    void doubleTapped(const TableInfoEntity& table);
    void tapped(const TableInfoEntity& table);
    void clearSelection();

    // The totals' amount text: whole cents, two decimals, no currency sign.
    static QString waitAmountText(double amount);

protected:
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildFilterBox();
    QWidget* buildTotalsBox();
    void refreshTiles();
    void renderChangedTiles();
    void refreshStatusTabs();
    void refreshAreaTabs();
    void layoutTiles();
    void placePanel();
    // Whether a finger is down on a tile, and what its lifting lets through.
    bool fingerOnTile() const;
    void fingerLifted();

    TableController* m_controller;
    CategoryTabBar* m_statusTabs = nullptr;
    CategoryTabBar* m_areaTabs = nullptr;
    QPushButton* m_reservations = nullptr;
    QLabel* m_waitCount = nullptr;
    QLabel* m_waitAmount = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_grid = nullptr;
    std::vector<QWidget*> m_tiles; // reused across reloads; only the first m_shown are visible
    size_t m_shown = 0;
    struct Layout {
        QSize grid;
        size_t shown = 0;
        int side = 0;
    } m_laidOut;
    TableActionPanel* m_panel = nullptr;
    QTimer* m_renderTimer = nullptr; // the next slice of changed tiles' pictures
    QPointer<QWidget> m_pressed;      // the tile a finger went down on
    bool m_floorHeld = false;         // a new floor waits for that finger
    QTimer* m_liftCheck = nullptr;
};
