#pragma once
// What a goods tile shows, worked out from the goods and the cashier state: the layout (the
// placeholder goods without a code, a plain tile, a tile under a sell-out limit), the price bar
// with its time-span colour and mark, the promotion mark, the cart badge and the sell-out
// overlay. Headless, so that the tile painters and the tests share one set of rules.
//
// A time-span price in force is written into the goods' lowPrice, as the shown list's record is
// the one the tile reads: the tile keeps showing it until the list is reloaded.
#include "model/goods_info_entity.h"
#include "model/goods_time_span_show_entity.h"
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct GoodsTileLook {
    enum class Kind { image, text };
    enum class Layout { placeholder, plain, remainder };
    enum class Overlay { none, soldOut, remain };

    Layout layout = Layout::plain;
    bool showPriceBar = true;
    // The bar of an image tile under a sell-out limit: the primary colour, currency and price,
    // taking no part in time spans.
    bool fixedBar = false;
    QString priceText;
    QColor barColor;
    bool timeSpanMark = false;
    bool promotionMark = false;
    QString badge; // empty: no badge
    Overlay overlay = Overlay::none;
    QString remainText; // "剩余 5"

    struct Inputs {
        double cartNumber = 0;
        std::optional<double> remainNumber;
        const QMap<QString, GoodsTimeSpanShowRelationSnap>* timeSpanPriceMap = nullptr;
        const QStringList* timeSpanGoodsIds = nullptr;
        QString currency = QStringLiteral("￥");
    };
    // goods is the shown list's record (its lowPrice takes a time-span price in force).
    static GoodsTileLook of(Kind kind, GoodsInfoEntity& goods, const Inputs& in);
    static bool isPlaceholder(const GoodsInfoEntity& goods);
};
