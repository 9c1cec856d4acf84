#pragma once
// What the 规格 and add-on dialog (and the 规格 picker) keep while the cashier chooses: one value
// per 规格 with the values that no SKU combines disabled, the SKU in force, the add-on tab shown
// and the add-ons chosen with their counts, and the totals. Headless: the dialogs only show it
// and hand it their taps.
//
// Chosen add-ons belong to the group they were chosen in: an add-on name that two groups offer
// is counted and charged for that group alone.
#include "model/goods_augment_entity.h"
#include "model/goods_cart_entity.h"
#include "model/goods_info_entity.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class GoodsSkuSelection {
public:
    // A shown add-on group: the shop's group with the add-ons the current tab offers.
    struct Group {
        QString id;
        QString name;
        qint64 number = 0;
        std::vector<GoodsAugmentContent> content;
    };
    struct Tab {
        QString key; // "only", "all" or a group id
        QString label;
    };
    struct Chosen {
        QString groupId; // empty: an add-on given at opening that no group offers
        QString addOnId;
        QString name;
        double price = 0.0;
        qint64 count = 0;
    };

    // goods as read from the local table (SKUs newest first); groups: the shop's add-on groups.
    GoodsSkuSelection(GoodsInfoEntity goods, std::vector<GoodsAugmentEntity> groups, std::optional<QString> value = std::nullopt,
                      std::optional<std::vector<GoodsCartRecipe>> recipes = std::nullopt);

    const GoodsInfoEntity& goods() const { return m_goods; }
    bool isSkuGoods() const { return m_goods.typeEnum == QLatin1String("sku"); }

    // ---- Specs
    int specCount() const { return int(m_goods.skuSnap.size()); }
    QString specName(int k) const;
    QStringList specValues(int k) const;
    const QStringList& valueList() const { return m_values; }
    bool isChosen(int k, const QString& value) const;
    bool isDisabled(const QString& value) const { return m_disabled.contains(value); }
    const QStringList& disabledList() const { return m_disabled; }
    // A tap on a value key: chooses it, or un-chooses it when it is the chosen one.
    void tapValue(int k, const QString& value);
    // The SKU in force (the empty SKU, without id, when none).
    const GoodsInfoSkuList& skuInfo() const { return m_sku; }
    bool hasSku() const { return m_sku.id.has_value(); }

    // ---- Add-ons
    std::vector<Tab> tabs() const;
    const QString& tab() const { return m_tab; }
    void setTab(const QString& key);
    const std::vector<Group>& shownGroups() const { return m_shown; }
    qint64 count(const QString& groupId, const QString& addOnId) const;
    // Plain tile (an add-on taken once), stepper body and plus key, minus key.
    void tapPlain(const QString& groupId, const QString& addOnId);
    void tapStep(const QString& groupId, const QString& addOnId);
    void tapMinus(const QString& groupId, const QString& addOnId);
    void clearRecipes();
    const std::vector<Chosen>& chosen() const { return m_chosen; }

    // ---- Totals and the choice line
    double totalRecipePrice() const;
    // The SKU's sale price (0 when none) plus the add-on total.
    double totalPrice() const;
    double skuPrice() const { return m_sku.salePrice.value_or(0.0); }
    bool showsChoiceBar() const { return isSkuGoods() || !m_chosen.empty(); }
    // After "已选:": the SKU's 规格 text and the chosen add-ons' names.
    QString choiceText() const;

    // "确认": the SKU in force and the add-ons merged by name in choice order (none when no
    // add-on is chosen); nothing while a "sku" goods has no SKU in force.
    struct Result {
        GoodsInfoSkuList sku;
        std::optional<std::vector<GoodsCartRecipe>> recipe;
        double totalRecipePrice = 0.0;
    };
    std::optional<Result> confirm() const;

private:
    void checkSku();
    const GoodsAugmentEntity* group(const QString& id) const;
    const Group* shownGroup(const QString& id) const;
    qint64 groupTotal(const QString& groupId) const;
    bool hasRoom(const QString& groupId) const;
    std::vector<Chosen>::iterator find(const QString& groupId, const QString& addOnId);
    void choose(const Group& g, const QString& addOnId, qint64 count);

    GoodsInfoEntity m_goods;
    std::vector<GoodsAugmentEntity> m_groups;
    QStringList m_values;
    QStringList m_disabled;
    GoodsInfoSkuList m_sku;
    QString m_tab;
    std::vector<Group> m_shown;
    std::vector<Chosen> m_chosen;
};
