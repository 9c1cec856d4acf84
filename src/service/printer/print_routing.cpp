/*
 * Decides which printers get a document and what each one receives. route goes through the
 * printers in the order given and makes at most one job for each, since a device has a single
 * sub-type. A kitchen printer gets its own copy of the ticket, cut down by kitchenCopy to the
 * categories in its settings. Receipt and label jobs share the original document through the
 * shared pointer.
 */
#include "service/printer/print_routing.h"
#include "common/decimal.h"
#include "model/printer_device_info_entity.h"
#include "service/printer/print_document.h"

namespace {
bool isType(const DeviceInfoEntity& d, const char* subType)
{
    return d.type == QLatin1String("printer") && d.subType == QLatin1String(subType);
}

std::optional<std::vector<GoodsCategoryInfoEntity>> kitchenCategoriesOf(const DeviceInfoEntity& d)
{
    if (!d.config.is_object())
        return std::nullopt;
    try {
        return PrinterDeviceInfoEntity::fromJson(d.config).categoryList;
    } catch (const std::exception&) {
        return std::nullopt; // settings that do not read give the printer nothing to print
    }
}

// A line of the copy, kept under its key in first-seen order.
struct Lines {
    std::vector<std::pair<QString, GoodsCartEntity>> items;
    // The pointer is good only until the next line is added, as growth can move the items.
    GoodsCartEntity* find(const QString& key)
    {
        for (auto& [k, l] : items)
            if (k == key)
                return &l;
        return nullptr;
    }
};
} // namespace

bool PrintRouting::categoryMatches(const QString& categoryPath, const std::vector<GoodsCategoryInfoEntity>& categories)
{
    // Whole segments are compared, so for the path "12.345" category 12 matches and category 34
    // does not.
    const QStringList segments = categoryPath.split(u'.', Qt::SkipEmptyParts);
    for (const auto& c : categories)
        if (!c.id.isEmpty() && segments.contains(c.id))
            return true;
    return false;
}

std::optional<KitchenPrintEntity> PrintRouting::kitchenCopy(const KitchenPrintEntity& ticket,
                                                             const std::vector<GoodsCategoryInfoEntity>& categories)
{
    Lines lines;
    for (const GoodsCartEntity& line : ticket.cartList) {
        if (categoryMatches(line.categoryId, categories)) {
            // A line id seen before adds to the held number, so 1 and 2 become 3; the other fields
            // stay those of the first line.
            if (auto* held = lines.find(line.id))
                held->number = Money::add(held->number, line.number);
            else
                lines.items.emplace_back(line.id, line);
        }
        // A group's dishes are checked whether or not the group line itself matched, so a copy can
        // hold both.
        if (line.typeEnum != QLatin1String("group"))
            continue;
        for (const GoodsInfoGroupSnapGoods& dish : line.groupSnap) {
            if (!categoryMatches(dish.categoryId, categories))
                continue;
            // The line id is part of the key, so the same dish in two different group lines stays
            // two entries.
            const QString key = dish.id.value_or(QString()) + u'_' + line.id;
            // Dishes per group times groups ordered: 2 in each of 3 groups gives 6.
            const double count = Money::mul(double(dish.number), line.number);
            if (auto* held = lines.find(key)) {
                held->number = Money::add(held->number, count);
                continue;
            }
            // The dish becomes a cart line by way of its JSON; the group's name and the multiplied
            // count are set afterwards so that they replace what the JSON gave.
            GoodsCartEntity d = GoodsCartEntity::fromJson(dish.toJson());
            d.parentGroupCategoryName = line.name;
            d.number = count;
            lines.items.emplace_back(key, std::move(d));
        }
    }
    // No matching line means no copy, and route then makes no job for this printer.
    if (lines.items.empty())
        return std::nullopt;
    // Copying the whole ticket keeps its other fields; only the cart is replaced, in first-seen
    // order.
    KitchenPrintEntity copy = ticket;
    copy.cartList.clear();
    for (auto& [key, l] : lines.items)
        copy.cartList.push_back(std::move(l));
    return copy;
}

std::vector<RoutedJob> PrintRouting::route(const std::vector<DeviceInfoEntity>& printers,
                                           const std::shared_ptr<const PrintDocument>& document)
{
    std::vector<RoutedJob> jobs;
    if (!document)
        return jobs;
    const KitchenPrintEntity* ticket = document->as<KitchenPrintEntity>();
    for (const DeviceInfoEntity& p : printers) {
        if (ticket && isType(p, "kitchen")) {
            const auto categories = kitchenCategoriesOf(p);
            if (categories) {
                if (auto copy = kitchenCopy(*ticket, *categories))
                    jobs.push_back({PrintJobKind::kitchen, p, std::make_shared<const PrintDocument>(std::move(*copy))});
            }
        } else if (!ticket && isType(p, "cash")) {
            jobs.push_back({PrintJobKind::receipt, p, document});
        }
        // A refund ticket makes no labels, though kitchen printers still get it.
        if (ticket && isType(p, "label") && ticket->status != QLatin1String("refund"))
            jobs.push_back({PrintJobKind::label, p, document});
    }
    return jobs;
}
