#pragma once
// "预订管理" ("/desk-subscribe/manage"): at the left the tables by dining area (green bar: a
// waiting reservation later on), at the right the reservations of the chosen table and day with
// the day strip (the list pulls down to refresh and loads the next page at its end), and "添加预订"
// for the chosen table. A card opens the reservation's detail. Under the header, the pages'
// background picture, as on the other pages.
#include <QPixmap>
#include <QWidget>

class CategoryTabBar;
class QPushButton;
class QLabel;
class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class RefreshListView;
class TableSubscribeManageController;

class TableSubscribeManagePage : public QWidget {
    Q_OBJECT
public:
    explicit TableSubscribeManagePage(QWidget* parent = nullptr);

    QPushButton* addButton() const { return m_add; }
    QLabel* titleLabel() const { return m_title; }
    QWidget* tableTile(const QString& tableId) const;
    QPushButton* dayChip(const QString& dayId) const; // "" for "全部"
    QList<QWidget*> cards() const;
    CategoryTabBar* areaTabs() const { return m_areaTabs; }
    RefreshListView* list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshAreas();
    void refreshTables();
    void refreshDays();
    void refreshList();
    TableSubscribeManageController* m_controller;
    CategoryTabBar* m_areaTabs;
    QWidget* m_tableBox;
    QGridLayout* m_tables;
    QHBoxLayout* m_days;
    QWidget* m_dayBox;
    RefreshListView* m_list;
    QLabel* m_title;
    QPushButton* m_add;
    QPixmap m_background;
};
