#pragma once
// Which printers print a document, and in which form: receipt printers take every record but
// kitchen tickets; kitchen printers take the lines of a kitchen ticket whose goods categories
// they are set up for (set meals opened into their dishes); label printers take kitchen tickets
// that are not refunds. One job per printer, in the order of the printer list.
#include "model/device_info_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/kitchen_print_entity.h"
#include <memory>
#include <optional>
#include <vector>

struct PrintDocument;

enum class PrintJobKind { receipt, kitchen, label };

struct RoutedJob {
    PrintJobKind kind = PrintJobKind::receipt;
    DeviceInfoEntity device;
    // The document this printer prints: the caller's, or a kitchen printer's own copy.
    std::shared_ptr<const PrintDocument> document;
};

class PrintRouting {
public:
    static std::vector<RoutedJob> route(const std::vector<DeviceInfoEntity>& printers,
                                        const std::shared_ptr<const PrintDocument>& document);

    // A line's category path ("top.sub") matches a printer category when one whole segment of
    // the path is that category's id: a printer set up with a top-level category takes its
    // sub-categories too, and id "1" never matches the path "12.31".
    static bool categoryMatches(const QString& categoryPath, const std::vector<GoodsCategoryInfoEntity>& categories);

    // The lines of the ticket for one kitchen printer: matching lines (equal ids merged, their
    // numbers added), and the dishes of every set meal that match, each counted for the set
    // meals' quantity and marked with the set meal's name. Nothing when no line matches.
    static std::optional<KitchenPrintEntity> kitchenCopy(const KitchenPrintEntity& ticket,
                                                          const std::vector<GoodsCategoryInfoEntity>& categories);
};
