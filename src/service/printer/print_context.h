#pragma once
// What every ticket reads beside its own record: the shop, the receipt settings, the goods
// categories shown at the till (group names on tickets), the cash configuration's decimals and
// currency sign, and the moment of printing. The service fills it in for each job; tests build
// it by hand, so every ticket can be laid out without a screen.
#include "model/cash_printer_config_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/shop_info_entity.h"
#include <QImage>
#include <QString>
#include <vector>

struct PrintContext {
    ShopInfoEntity shop;
    CashPrinterConfigEntity receipt;
    std::vector<GoodsCategoryInfoEntity> categories; // top-level categories shown at the till
    int decimals = 2;
    QString currency = QStringLiteral("￥");
    qint64 nowMs = 0;
    // The receipt's logo and footer picture as loaded from the picture cache (null when none).
    QImage headImage;
    QImage footerImage;

    // The ticket's title: the shop's name when the setting says "shopName", else the setting.
    QString title() const;
    // The name of a top-level category, "未知分类" when it is not shown at the till.
    QString categoryName(const QString& id) const;
    // An amount with the shop's decimals, no sign.
    QString money(double v) const;
    // Local time of a moment ("yyyy-MM-dd HH:mm" unless another pattern is given); now when absent.
    QString date(const std::optional<qint64>& ms, const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm")) const;
};
