#pragma once
// "规格选择" and the add-ons of one goods: a key per 规格 value (values that no SKU combines with
// the chosen ones greyed out), the add-on tabs ("常用", "全部", one per group) with their tiles,
// the price with the add-on part, "清除选择" and "确认". The same panel without add-ons is the
// 规格 picker of the stock and sell-out pages.
#include "controller/goods_choice/goods_sku_selection.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GoodsDialogHeader;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct GoodsSkuChoice;

class GoodsSkuDialog : public QWidget {
    Q_OBJECT
public:
    // specOnly: the 规格 picker (no add-ons, the goods code in the header).
    using Slot = std::shared_ptr<std::optional<GoodsSkuSelection::Result>>;
    // The confirmed choice is written to out before the dialog closes.
    GoodsSkuDialog(GoodsSkuSelection selection, bool specOnly, Slot out = nullptr, QWidget* parent = nullptr);
    // The goods the dialog chooses among, with its SKUs; a toast and nothing when there is none.
    static QCoro::Task<std::optional<GoodsInfoEntity>> readGoods(QString goodsId);
    const Slot& result() const { return m_out; }

    GoodsSkuSelection& selection() { return m_sel; }
    GoodsDialogHeader* header() const { return m_header; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* clearButton() const { return m_clear; }
    QString choiceText() const;
    bool choiceBarShown() const;
    // The key of a 规格 value / an add-on tab / an add-on tile (tests tap them).
    QPushButton* valueKey(int spec, const QString& value) const;
    QPushButton* tabKey(const QString& key) const;
    QWidget* addOnTile(const QString& groupId, const QString& addOnId) const;

    void confirm();

private:
    void refresh();
    void rebuildAddOns();
    QString priceLine() const;

    GoodsSkuSelection m_sel;
    bool m_specOnly;
    Slot m_out;
    GoodsDialogHeader* m_header;
    std::vector<std::vector<QPushButton*>> m_valueKeys;
    QWidget* m_tabRow = nullptr;
    QWidget* m_addOns = nullptr;
    QVBoxLayout* m_addOnCol = nullptr;
    QWidget* m_choiceBar;
    QLabel* m_choice;
    QPushButton* m_clear;
    QPushButton* m_confirm;
};

// The 规格 and add-ons of the goods read from the local table by id, opening on value and the
// add-ons of recipeValueList; nothing when the goods cannot be read ("商品查询失败") or the
// dialog is closed without "确认".
QCoro::Task<std::optional<GoodsSkuChoice>> goodsSkuDialog(QWidget* context, QString goodsId, std::optional<QString> value = std::nullopt,
                                                          std::optional<std::vector<GoodsCartRecipe>> recipeValueList = std::nullopt);
