#pragma once
// What the terminal binding page shows: the signed-in shop and the chosen background picture.
#include "common/observable.h"
#include "model/shop_info_entity.h"

class InitTerminalState {
public:
    Observable<ShopInfoEntity> shopInfo;
    // 1 to 7: "assets/images/bg<n>.jpg".
    Observable<int> bgIndex{1};
};
