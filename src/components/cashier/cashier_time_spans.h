#pragma once
// The time spans the cashier screen keeps (the prices in force now, and every goods and category
// a rule names), as every goods tile shows them wherever it stands: the selling pages, the stock
// tabs, the sell-out and price-adjust pages, the deposit dialog. Without the cashier controller a
// tile shows no time span.
#include "controller/cashier/goods_tile_look.h"
#include <QObject>
#include <functional>

namespace CashierTimeSpans {
// Points the tile's inputs at the cashier controller's time spans (left empty without it).
void fill(GoodsTileLook::Inputs& in);
// Runs f whenever the prices in force change, while owner lives.
void onChange(QObject* owner, std::function<void()> f);
} // namespace CashierTimeSpans
