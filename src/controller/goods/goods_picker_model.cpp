/*
 * Keeps a choice of goods that outlives the page it was made on: load replaces rows while ticked
 * stays as it is. Ticks are matched through skuIdOf, and a newly ticked row goes in as a copy from
 * copyOf. pageAllTicked is derived from both lists, so it is recounted after a load or a tick and
 * set directly where the outcome is already known.
 */
#include "controller/goods/goods_picker_model.h"
#include "sql/service/goods_sku_sql_service.h"
#include <algorithm>

GoodsPickerModel::GoodsPickerModel(std::vector<GoodsInfoEntity> given, std::shared_ptr<GoodsSkuSqlService> skus)
    : ticked(std::move(given)), m_skus(std::move(skus))
{
}

QString GoodsPickerModel::skuIdOf(const GoodsInfoEntity& g) { return g.skuList.empty() ? QString() : g.skuList.front().id.value_or(QString()); }

QCoro::Task<void> GoodsPickerModel::load(int page)
{
    // The filters are read and the service pointer is copied before the wait, since the model may
    // be gone after it; from there only locals are touched until the check has passed. With loads
    // 1 and 2 both under way, load 1 finds the counter at 2 and drops its result.
    const int mine = ++*m_generation;
    std::weak_ptr<int> alive = m_generation;
    rows = std::vector<GoodsInfoEntity>{};
    Json filter = {{"categoryId", toStd(category.tree)}, {"searchWord", toStd(searchText)}};
    auto skus = m_skus;
    auto read = skus->getList(page, std::move(filter));
    SqlPageResult<GoodsInfoEntity> result = co_await std::move(read);
    // The dialog went away, or a newer load started meanwhile.
    auto still = alive.lock();
    if (!still || *still != mine)
        co_return;
    rows = std::move(result.list);
    pageCount = result.totalPages;
    updatePageAllTicked();
}

bool GoodsPickerModel::isTicked(const GoodsInfoEntity& row) const
{
    const QString id = skuIdOf(row);
    const auto& list = ticked.get();
    return std::any_of(list.begin(), list.end(), [&](const GoodsInfoEntity& g) { return skuIdOf(g) == id; });
}

GoodsInfoEntity GoodsPickerModel::copyOf(const GoodsInfoEntity& row) const
{
    // A fresh record: the JSON form leaves the SKUs out, so they are given back.
    GoodsInfoEntity copy = GoodsInfoEntity::fromJson(row.toJson());
    copy.skuList = row.skuList;
    return copy;
}

void GoodsPickerModel::updatePageAllTicked()
{
    const auto& list = rows.get();
    pageAllTicked = std::all_of(list.begin(), list.end(), [&](const GoodsInfoEntity& g) { return isTicked(g); });
}

void GoodsPickerModel::setRowTicked(int index, bool on)
{
    const auto& list = rows.get();
    if (index < 0 || index >= int(list.size()))
        return;
    const GoodsInfoEntity row = list[size_t(index)];
    if (on) {
        if (!isTicked(row))
            ticked.update([&](std::vector<GoodsInfoEntity>& t) { t.push_back(copyOf(row)); });
        updatePageAllTicked();
        return;
    }
    // One unticked row settles the flag, so no recount is needed.
    pageAllTicked = false;
    const QString id = skuIdOf(row);
    ticked.update([&](std::vector<GoodsInfoEntity>& t) { std::erase_if(t, [&](const GoodsInfoEntity& g) { return skuIdOf(g) == id; }); });
}

void GoodsPickerModel::setPageTicked(bool on)
{
    const std::vector<GoodsInfoEntity> page = rows.get();
    ticked.update([&](std::vector<GoodsInfoEntity>& t) {
        for (const GoodsInfoEntity& row : page) {
            const QString id = skuIdOf(row);
            if (on) {
                // Tested against t itself, so a row added earlier in this pass counts and a SKU id
                // shown twice on the page goes in once.
                if (std::none_of(t.begin(), t.end(), [&](const GoodsInfoEntity& g) { return skuIdOf(g) == id; }))
                    t.push_back(copyOf(row));
            } else {
                std::erase_if(t, [&](const GoodsInfoEntity& g) { return skuIdOf(g) == id; });
            }
        }
    });
    pageAllTicked = on;
}
