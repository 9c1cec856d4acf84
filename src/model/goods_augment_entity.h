#pragma once
// An option group offered with goods (cooking methods or add-ons) and its options; the row of
// the local add-on table.
#include "model/base/record_schema.h"

// One option of a group, with the price it adds per unit picked.
struct GoodsAugmentContent {
    std::optional<QString> id;
    double basicPrice = 0.0;
    double bindNumber = 0.0;
    qint64 multiple = 0; // 1: may be picked several times
    std::optional<QString> name;
    std::optional<QString> sort; // held as text, unlike the group's sort

    KV_RECORD(GoodsAugmentContent)
};

struct GoodsAugmentEntity {
    QString id;
    QString name;
    qint64 number = 0; // most options that may be picked; 1 makes a single choice
    std::optional<std::vector<GoodsAugmentContent>> content;
    qint64 sort = 0;   // higher first
    qint64 status = 0;

    KV_RECORD(GoodsAugmentEntity)
};
