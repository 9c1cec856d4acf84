#pragma once
// Scripted stand-ins for the stock controller's dialogs. Each takes the next answer queued for it
// (none queued: cancelled) and records its opening in calls ("goodsStockOutInDialog ms201 ms202").
// ("goodsStockOutInDialog ms202 base ms201": a box offered alone, its line the base SKU's).
// The quantity dialog answers with what the real one makes of texts typed into the boxes of SKUs;
// hold keeps it open until the test completes it. Register with FakeStockDialogs::install().
#include "common/completer.h"
#include "common/registry.h"
#include "controller/stock/stock_dialogs.h"
#include "controller/stock/stock_quantity_entry.h"
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class FakeStockDialogs : public StockDialogs {
public:
    QStringList calls;
    std::deque<std::optional<GoodsInfoSkuList>> sku;
    std::deque<std::optional<GoodsStockBatchNumberEntity>> batch;
    // The texts typed into the quantity boxes by SKU id; none: cancelled.
    using Typed = std::map<QString, QString>;
    std::deque<std::optional<Typed>> quantities;
    std::deque<bool> confirms;
    std::optional<Completer<void>> hold;

    static FakeStockDialogs* install()
    {
        auto d = std::make_shared<FakeStockDialogs>();
        Registry::instance().put<StockDialogs>(d);
        return d.get();
    }

    // The line the quantity dialog makes of these texts.
    static GoodsInfoEntity typed(GoodsInfoEntity goods, const Typed& texts, std::optional<GoodsInfoSkuList> base = std::nullopt)
    {
        StockQuantityEntry e(std::move(goods), std::move(base));
        for (int i = 0; i < e.count(); ++i) {
            auto it = texts.find(e.goods().skuList[size_t(i)].id.value_or(QString()));
            if (it == texts.end())
                continue;
            e.focus(i);
            for (QChar ch : it->second)
                e.key(QString(ch));
        }
        return e.line();
    }

    QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QString goodsId) override
    {
        calls << QStringLiteral("goodsOnlySkuDialog ") + goodsId;
        co_return next(sku);
    }
    QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> goodsStockDistributionDialog(GoodsStockSkuInfoEntity s, bool selectable) override
    {
        calls << QStringLiteral("goodsStockDistributionDialog %1%2").arg(s.skuId.value_or(QString()), selectable ? QStringLiteral(" selectable") : QString());
        co_return next(batch);
    }
    QCoro::Task<std::optional<GoodsInfoEntity>> goodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base) override
    {
        QString c = QStringLiteral("goodsStockOutInDialog");
        for (const GoodsInfoSkuList& s : goods.skuList)
            c += QStringLiteral(" ") + s.id.value_or(QString());
        if (base && !StockQuantityEntry::hasBaseSku(goods.skuList))
            c += QStringLiteral(" base ") + base->id.value_or(QString());
        calls << c;
        if (hold) {
            Completer<void> wait = *hold;
            co_await wait;
        }
        std::optional<Typed> texts = next(quantities);
        if (!texts)
            co_return std::nullopt;
        co_return typed(std::move(goods), *texts, std::move(base));
    }
    QCoro::Task<bool> confirmDialog(QString message) override
    {
        calls << QStringLiteral("confirmDialog ") + message;
        if (confirms.empty())
            co_return false;
        const bool yes = confirms.front();
        confirms.pop_front();
        co_return yes;
    }

private:
    template <class T> static std::optional<T> next(std::deque<std::optional<T>>& q)
    {
        if (q.empty())
            return std::nullopt;
        auto v = std::move(q.front());
        q.pop_front();
        return v;
    }
};
