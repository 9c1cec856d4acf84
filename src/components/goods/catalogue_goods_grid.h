#pragma once
// The goods grid of the catalogue pages over a CatalogueGrid: text tiles without a cart badge,
// each showing the selling screen's sell-out remainder; pull down and the end of the list load
// through the grid; a long press opens the goods' details. The page handles taps (tapped).
class CatalogueGrid;
class CatalogueGridState;
class GoodsGridView;
class QWidget;

GoodsGridView* catalogueGoodsGrid(CatalogueGrid& grid, CatalogueGridState& state, int columns, QWidget* parent);
