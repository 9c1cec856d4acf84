#pragma once
// A cart line with the figures the recomputation works on as decimals. They are read from the
// line's doubles once (or taken from the step that computed them) and every write goes through
// to the line, so the passes need not read the same doubles again for each promotion. Each
// figure is always what the line's double reads back as.
#include "common/decimal.h"
#include "model/goods_cart_entity.h"

struct WorkLine {
    GoodsCartEntity* line = nullptr;
    Decimal number;
    Decimal originPrice;
    Decimal salePrice;
    Decimal totalPrice;
    Decimal totalOriginPrice;
    Decimal discountPrice;
    Decimal totalCostPrice;

    static WorkLine read(GoodsCartEntity& l)
    {
        auto d = [](double v) { return Decimal::fromDouble(v); };
        return {&l, d(l.number), d(l.originPrice), d(l.salePrice), d(l.totalPrice), d(l.totalOriginPrice),
                d(l.discountPrice), d(l.totalCostPrice)};
    }

    void setSalePrice(const Decimal& v) { salePrice = write(line->salePrice, v); }
    void setTotalPrice(const Decimal& v) { totalPrice = write(line->totalPrice, v); }
    void setTotalOriginPrice(const Decimal& v) { totalOriginPrice = write(line->totalOriginPrice, v); }
    void setDiscountPrice(const Decimal& v) { discountPrice = write(line->discountPrice, v); }
    void setTotalCostPrice(const Decimal& v) { totalCostPrice = write(line->totalCostPrice, v); }

private:
    static Decimal write(double& field, const Decimal& v)
    {
        field = v.toDouble();
        return v.viaDouble();
    }
};
