/*
 * Turns short rows of component data into complete template maps. forType() lists the rows;
 * preset() expands them and adds what both templates share, such as the 40 by 30 size, the gap of
 * 2 and the shop id. The maps are built anew at each call, so a caller may change its result
 * freely.
 */
#include "controller/labels/label_template_presets.h"

namespace {
// The tables below fill these fields by position, so a field added or moved here means going
// through every row.
struct Row {
    const char* type;
    const char* name;
    qint64 x, y;
    double width, height, size;
    qint64 xm, ym;
    const char* align;
};

Json preset(const char* id, const char* name, std::initializer_list<Row> rows)
{
    Json content = Json::array();
    // The type is written as the id too, so a kind may stand only once in a preset if its ids are
    // to stay distinct. Size and multiplications are given separately: goodsName in ys_1 has size
    // 1.5 with 1 across and 2 down.
    for (const Row& r : rows)
        content.push_back({{"height", r.height}, {"width", r.width}, {"x", r.x}, {"y", r.y}, {"type", r.type}, {"id", r.type},
                           {"name", r.name}, {"size", r.size}, {"xMultiplication", r.xm}, {"yMultiplication", r.ym},
                           {"align", r.align}, {"isPrint", 1}});
    return {{"id", id}, {"name", name}, {"shopId", toStd(LabelTemplatePresets::presetShopId())}, {"width", 40}, {"height", 30},
            {"interValue", 2}, {"content", content}, {"intervalType", "paper"}, {"createdAt", nullptr}, {"updatedAt", nullptr}};
}
} // namespace

std::vector<Json> LabelTemplatePresets::forType(const QString& type)
{
    if (type != QLatin1String("paper"))
        return {};
    return {
        preset("ys_1", "预设模板1",
               {{"orderNo", "单号", 6, 16, 162.0, 80.0, 2.0, 2, 2, "left"},
                {"goodsNumber", "数量", 171, 19, 100.0, 40.0, 1.0, 1, 1, "right"},
                {"goodsName", "商品名称", 3, 64, 274.6666622161865, 60.0, 1.5, 1, 2, "left"},
                {"recipe", "做法加料", 6, 147, 256.6666717529297, 40.0, 1.0, 1, 1, "left"},
                {"goodsSku", "商品规格", 2, 125, 267.33332443237305, 40.0, 1.0, 1, 1, "left"},
                {"orderTime", "订单时间", 3, 185, 166.6666717529297, 40.0, 1.0, 1, 1, "left"}}),
        preset("ys_2", "预设模板2",
               {{"orderNo", "单号", 2, 20, 206.66666412353516, 80.0, 2.0, 2, 2, "left"},
                {"goodsNumber", "商品数量", 144, 20, 125.33333587646484, 40.0, 1.0, 1, 1, "right"},
                {"goodsName", "商品名称", 2, 73, 260.66666412353516, 40.0, 1.0, 1, 1, "left"},
                {"orderTime", "订单时间", 3, 187, 163.9999942779541, 40.0, 1.0, 1, 1, "left"},
                {"goodsSku", "商品规格", 2, 117, 262.66666412353516, 40.0, 1.0, 1, 1, "left"},
                {"goodsPrice", "商品售价", 142, 186, 132.66666412353516, 40.0, 1.0, 1, 1, "right"}}),
    };
}

// The mark may stand anywhere in the id, so "ys_1" and "copy-ys_1" both count as presets.
bool LabelTemplatePresets::isPreset(const LabelPrintTemplateConfigEntity& tpl) { return tpl.id.contains(QLatin1String("ys_")); }
