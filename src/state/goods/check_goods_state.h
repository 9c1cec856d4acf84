#pragma once
// The sell-out page's state: the catalogue grid and the limited SKUs (one entry each, carrying
// its goods).
#include "state/goods/catalogue_grid_state.h"

class CheckGoodsState : public CatalogueGridState {
public:
    Observable<std::vector<GoodsInfoEntity>> limitGoodsList;
};
