#pragma once
// The codes a goods form generates: a time-based bar code, an article number, and the short
// bar code of weighed goods, which no SKU may hold yet. Nothing is written.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class GoodsCodes {
public:
    static constexpr int kWeighedDraws = 20;
    // Local time "yyMMddHHmm" and 3 random digits.
    static QString timeBarCode();
    // "C" and 8 random digits.
    static QString spuCode();
    // 6 random digits no SKU of an existing goods item holds; empty when kWeighedDraws draws
    // were all held. draw: the candidates (random digits when empty).
    static QCoro::Task<QString> weighedBarCode(std::function<QString()> draw = {});
};
