#pragma once
// The reservation page's observable state: the tables with their reservation mark, the areas,
// the chosen area, table and day, the reservations shown, the bookable days, and the choices
// of the new-reservation dialog (day, arrival slot, party size, deposit, member).
#include "common/json.h"
#include "common/observable.h"
#include "controller/tables/table_subscribe_rules.h"
#include "model/area_info_entity.h"
#include "model/member_info_entity.h"
#include "model/table_info_entity.h"
#include "model/table_subscribe_entity.h"
#include <QString>
#include <vector>

class TableSubscribeManageState {
public:
    Observable<std::vector<AreaInfoEntity>> areaList;
    Observable<std::vector<TableInfoEntity>> tableList;
    Observable<QString> actionArea;
    Observable<TableInfoEntity> actionTable;
    Observable<std::vector<TableSubscribeEntity>> subscribeList;
    // Whether the list may load another page.
    Observable<bool> hasMore{true};
    Observable<std::vector<Json>> dateList;
    Observable<std::vector<TableSubscribeRules::Slot>> timeList;
    Observable<QString> actionDay;
    Observable<QString> addSubscribeDay;
    Observable<double> prePayAmount{0.0};
    // The chosen arrival slot (an empty time: none).
    Observable<TableSubscribeRules::Slot> addSubscribeTime;
    Observable<qint64> persons{1};
    Observable<MemberInfoEntity> memberInfo;
};
