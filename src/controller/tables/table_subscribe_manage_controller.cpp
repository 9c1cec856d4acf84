/*
 * Runs the reservation page from local storage, while new and cancelled bookings go to the store
 * service first and are stored locally only once it accepts them. onInit ties the state together:
 * a chosen area filters the tables, a chosen day reloads the reservations, and a booking day
 * rebuilds its time slots. m_allTables keeps the full table list with reserved tables marked, so
 * filtering needs no query. QPointer guards tell a suspended coroutine whether the page still
 * exists.
 */
#include "controller/tables/table_subscribe_manage_controller.h"
#include "api/store_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "model/enums.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QSet>

TableSubscribeManageController::TableSubscribeManageController()
    : m_areas(std::make_unique<AreaSqlService>()), m_tables(std::make_unique<TableSqlService>()),
      m_reservations(std::make_unique<TableSubscribeSqlService>())
{
}

// Defaulted here because deleting the services held by unique_ptr needs their complete types,
// which this file includes.
TableSubscribeManageController::~TableSubscribeManageController() = default;

TableSubscribeManageController* TableSubscribeManageController::find()
{
    return Registry::instance().find<TableSubscribeManageController>();
}

void TableSubscribeManageController::onInit()
{
    state.actionArea.listen(this, [this] { refreshTableList(); });
    state.actionDay.listen(this, [this] { spawn(onRefresh(), "reservation list"); });
    state.addSubscribeDay.listen(this, [this] { buildTimeSlots(state.addSubscribeDay.get()); });
    spawn(initData(), "reservation page");
}

void TableSubscribeManageController::onClose() {}

QCoro::Task<void> TableSubscribeManageController::initData()
{
    QPointer<TableSubscribeManageController> self(this);
    ToastUtils::showLoading();
    auto areas = getAreaAllList();
    co_await std::move(areas);
    if (!self)
        co_return;
    auto tables = getAllList();
    co_await std::move(tables);
    if (!self)
        co_return;
    ToastUtils::dismiss();
    // The config has to be loaded before createDateList, which builds the days from it.
    tableSubscribeConfig = PreferenceUtils::instance().getMap(PreferencesKey::tableSubscribeConfig);
    createDateList();
}

QCoro::Task<void> TableSubscribeManageController::getAreaAllList()
{
    auto read = m_areas->getAllList();
    std::vector<AreaInfoEntity> areas = co_await std::move(read);
    state.areaList.set(std::move(areas));
}

QCoro::Task<void> TableSubscribeManageController::getAllList()
{
    QPointer<TableSubscribeManageController> self(this);
    auto readTables = m_tables->getAllList();
    std::vector<TableInfoEntity> tables = co_await std::move(readTables);
    auto readWaiting = m_reservations->getWaitingOfDay(QString());
    const std::vector<TableSubscribeEntity> waiting = co_await std::move(readWaiting);
    if (!self)
        co_return;
    const qint64 now = Clock::current().nowMs();
    // Any waiting reservation still to come marks its table, not only the first one stored.
    QSet<QString> reserved;
    // Only a time still ahead counts: at 12:00 a waiting reservation for 11:30 no longer marks its
    // table, one for 18:00 does.
    for (const auto& r : waiting)
        if (r.accurateTime && *r.accurateTime > now)
            reserved.insert(r.tableId.value_or(QString()));
    // The status is changed in the loaded copies and not written back, so the next load starts
    // from the stored status again.
    for (auto& t : tables)
        if (reserved.contains(t.id.value_or(QString())))
            t.status = enumName(TableStatus::subscribe);
    m_allTables = tables;
    state.tableList.set(std::move(tables));
}

void TableSubscribeManageController::refreshTableList()
{
    std::vector<TableInfoEntity> shown;
    const QString area = state.actionArea.get();
    // An empty area id stands for all areas.
    for (const auto& t : m_allTables)
        if (area.isEmpty() || t.areaId == area)
            shown.push_back(t);
    state.tableList.set(std::move(shown));
}

void TableSubscribeManageController::createDateList()
{
    state.dateList.set(TableSubscribeRules::dateList(Clock::current().now(), tableSubscribeConfig));
}

// Loads the first page for the chosen day and table and replaces the list. Afterwards page is 2,
// the next one getList has to fetch.
QCoro::Task<void> TableSubscribeManageController::onRefresh()
{
    QPointer<TableSubscribeManageController> self(this);
    page = 1;
    auto read = m_reservations->getList(1, state.actionDay.get(), std::nullopt, state.actionTable.get().id.value_or(QString()));
    std::vector<TableSubscribeEntity> rows = co_await std::move(read);
    if (!self)
        co_return;
    // A full page is taken to mean that more may follow. If the last page happens to be full, the
    // next getList finds no rows and clears hasMore.
    state.hasMore = int(rows.size()) >= TableSubscribeSqlService::kPageSize;
    state.subscribeList.set(std::move(rows));
    ++page;
}

// Appends the page that page points to, with the same day and table filter as onRefresh. page
// moves on only when rows arrived, so an empty answer does not skip one.
QCoro::Task<void> TableSubscribeManageController::getList()
{
    QPointer<TableSubscribeManageController> self(this);
    auto read = m_reservations->getList(page, state.actionDay.get(), std::nullopt, state.actionTable.get().id.value_or(QString()));
    std::vector<TableSubscribeEntity> rows = co_await std::move(read);
    if (!self)
        co_return;
    if (rows.empty()) {
        state.hasMore = false;
        co_return;
    }
    state.hasMore = int(rows.size()) >= TableSubscribeSqlService::kPageSize;
    state.subscribeList.update([&](std::vector<TableSubscribeEntity>& l) { l.insert(l.end(), rows.begin(), rows.end()); });
    ++page;
}

void TableSubscribeManageController::chooseTable(const TableInfoEntity& table)
{
    // Choosing the selected table again clears the choice. The first test matters because two
    // missing ids compare equal, and a table without an id would otherwise count as already
    // chosen.
    if (state.actionTable.get().id && state.actionTable.get().id == table.id)
        state.actionTable.set(TableInfoEntity());
    else
        state.actionTable.set(table);
    spawn(onRefresh(), "reservation list");
}

void TableSubscribeManageController::buildTimeSlots(const QString& day)
{
    state.timeList.set(TableSubscribeRules::timeSlots(tableSubscribeConfig, day, Clock::current().now()));
    const auto& offered = state.timeList.get();
    // The first slot on offer is preselected. With none on offer an empty slot is set, so a time
    // from the day before cannot linger, and checkBooking turns the empty one down.
    state.addSubscribeTime.set(offered.empty() ? TableSubscribeRules::Slot() : offered.front());
}

void TableSubscribeManageController::startBooking()
{
    state.memberInfo.set(MemberInfoEntity());
    // The day of the page, else today: a booking always names its day.
    const QString day = state.actionDay.get().isEmpty() ? Clock::current().now().toString(QStringLiteral("yyyy-MM-dd")) : state.actionDay.get();
    state.addSubscribeDay.set(day);
    // Called directly as well as through the addSubscribeDay listener, so the slots match the
    // current time even if setting the same day again notifies no one.
    buildTimeSlots(day);
    state.persons = 1;
    state.prePayAmount = 0.0;
}

// Returns the message for the first rule broken, or an empty string when the booking can go ahead.
// Missing fields are reported before a badly formed phone number.
QString TableSubscribeManageController::checkBooking(const QString& name, const QString& telephone, const QString& day,
                                                     const TableSubscribeRules::Slot& slot)
{
    if (name.isEmpty() || telephone.isEmpty())
        return QStringLiteral("联系人信息不能为空");
    if (day.isEmpty())
        return QStringLiteral("预订日期不能为空");
    // A slot must also give an arrival time on that day, since buildBooking stores that value as
    // accurateTime.
    if (slot.time.isEmpty() || !TableSubscribeRules::arrivalMs(day, slot))
        return QStringLiteral("到店时间不能为空");
    if (!TableSubscribeRules::isMobile(telephone))
        return QStringLiteral("手机号码格式错误");
    return QString();
}

// Builds the reservation from the arguments and the page's state without checking either, so
// checkBooking belongs before it. The id stays unset until the store service returns one.
TableSubscribeEntity TableSubscribeManageController::buildBooking(const TableInfoEntity& table, const QString& name,
                                                                  const QString& telephone, const QString& remark) const
{
    TableSubscribeEntity r;
    if (auto* main = MainController::find())
        r.shopId = main->state.shopInfo.get().id;
    r.tableId = table.id;
    r.tableName = table.name;
    const MemberInfoEntity& member = state.memberInfo.get();
    // Without a chosen member the booking carries only the name and telephone given.
    if (member.id) {
        r.userId = member.userId;
        r.memberId = member.id;
    }
    r.theDay = state.addSubscribeDay.get();
    r.accurateTime = TableSubscribeRules::arrivalMs(state.addSubscribeDay.get(), state.addSubscribeTime.get());
    r.persons = state.persons.get();
    r.name = name;
    r.telephone = telephone;
    r.status = enumName(TableSubscribeStatus::waitEffectuate);
    r.remark = remark;
    r.prePayAmount = state.prePayAmount.get();
    r.updatedAt = Clock::current().nowMs();
    r.createdAt = r.updatedAt;
    return r;
}

// Sends the reservation to the store service and stores it locally under the id that comes back. A
// missing or empty id counts as failure: nothing is stored and the result is empty.
QCoro::Task<std::optional<QString>> TableSubscribeManageController::addTableSubscribe(TableSubscribeEntity reservation)
{
    QPointer<TableSubscribeManageController> self(this);
    ToastUtils::showLoading();
    auto send = store_api::addTableSubscribe(reservation);
    std::optional<QString> id = co_await std::move(send);
    if (!self) {
        ToastUtils::dismiss();
        co_return id;
    }
    if (id && !id->isEmpty()) {
        reservation.id = *id;
        // A service of the coroutine's own, because the page and its m_reservations may be
        // destroyed while the row is being stored. For the same reason self is tested again
        // afterwards.
        TableSubscribeSqlService local;
        auto store = local.add(reservation);
        co_await std::move(store);
        if (self) {
            spawn(onRefresh(), "reservation list");
            spawn(getAllList(), "reservation tables");
        }
        if (auto* floor = TableController::find())
            floor->getAllList();
    } else {
        id.reset();
    }
    ToastUtils::dismiss();
    co_return id;
}

// Cancels at the store service first; if that is refused, the local row keeps its status and the
// lists are not reloaded.
QCoro::Task<bool> TableSubscribeManageController::cancelTableSubscribe(TableSubscribeEntity reservation)
{
    ToastUtils::showLoading();
    auto send = store_api::cancelTableSubscribe(reservation.id.value_or(QString()));
    const bool cancelled = co_await std::move(send);
    if (cancelled) {
        TableSubscribeSqlService local;
        auto store = local.updateStatusById(reservation.id.value_or(QString()), TableSubscribeStatus::cancel);
        co_await std::move(store);
        // The page is looked up afresh and no member is used after the awaits, so the cancelling
        // can finish even when the page that started it is gone.
        if (auto* page = find()) {
            spawn(page->onRefresh(), "reservation list");
            spawn(page->getAllList(), "reservation tables");
        }
        // The floor stops showing the table reserved.
        if (auto* floor = TableController::find())
            floor->getAllList();
    }
    ToastUtils::dismiss();
    co_return cancelled;
}
