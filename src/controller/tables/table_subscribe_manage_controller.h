#pragma once
// The reservation page "/desk-subscribe/manage": the tables with their reservation mark by area,
// the bookable days, the reservations of the chosen table and day in pages of 20, and the
// new-reservation and cancel operations (both on the backend first). Made fresh each time the
// route opens.
#include "common/controller.h"
#include "common/json.h"
#include "state/tables/table_subscribe_manage_state.h"
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AreaSqlService;
class TableSqlService;
class TableSubscribeSqlService;

class TableSubscribeManageController : public Controller {
    Q_OBJECT
public:
    TableSubscribeManageController();
    ~TableSubscribeManageController() override;
    static TableSubscribeManageController* find();

    void onInit() override;
    void onClose() override;

    TableSubscribeManageState state;
    // The reservation settings ("businessHours", "predateDays"), none when never downloaded.
    std::optional<Json> tableSubscribeConfig;
    // The next page of the list.
    int page = 1;

    // Areas, tables, settings, days (awaited by tests; onInit starts it).
    QCoro::Task<void> initData();
    QCoro::Task<void> getAreaAllList();
    // Every table, marked "subscribe" (in memory) while a reservation waits for it later on.
    QCoro::Task<void> getAllList();
    void refreshTableList();
    void createDateList();
    QCoro::Task<void> onRefresh();
    QCoro::Task<void> getList();
    // Chooses a table on the grid (the chosen one again: none), then the list starts again.
    void chooseTable(const TableInfoEntity& table);
    // Rebuilds the arrival slots for a day and chooses the first.
    void buildTimeSlots(const QString& day);
    // Resets the dialog's choices for a new booking.
    void startBooking();

    // The booking as the dialog built it: checked ("" when fine, else the toast), sent to the
    // backend, stored under the id it returned; the id, or none.
    static QString checkBooking(const QString& name, const QString& telephone, const QString& day,
                                const TableSubscribeRules::Slot& slot);
    TableSubscribeEntity buildBooking(const TableInfoEntity& table, const QString& name, const QString& telephone,
                                      const QString& remark) const;
    QCoro::Task<std::optional<QString>> addTableSubscribe(TableSubscribeEntity reservation);
    // Cancels at the backend, then locally; true when the backend cancelled it. Works without the
    // page (the table panel, the order details): the page and the floor refresh when they are up.
    static QCoro::Task<bool> cancelTableSubscribe(TableSubscribeEntity reservation);

private:
    std::unique_ptr<AreaSqlService> m_areas;
    std::unique_ptr<TableSqlService> m_tables;
    std::unique_ptr<TableSubscribeSqlService> m_reservations;
    std::vector<TableInfoEntity> m_allTables;
};
