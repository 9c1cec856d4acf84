#pragma once
// The goods grid of the catalogue pages over a CatalogueGrid: text tiles without a cart badge,
// each showing the selling screen's sell-out remainder; pull down and the end of the list load
// through the grid; a long press opens the goods' details. The page handles taps (tapped).
// With timeSpans the tiles show the cashier screen's time spans as the selling tiles do (the
// sell-out page); without, the goods' own prices (the price-adjust page, whose dialog opens with
// the tile's record, which a time-span price would overwrite).
class CatalogueGrid;
class CatalogueGridState;
class GoodsGridView;
class QWidget;

GoodsGridView* catalogueGoodsGrid(CatalogueGrid& grid, CatalogueGridState& state, int columns, QWidget* parent, bool timeSpans = false);
