#pragma once
// The cart-line tool bar beside the cart of both selling pages: quantity keys, the line's tools
// (guide, 规格, recipe, price, add-on, technician, gift, take-away, delete) and the order's
// (hold or take back, clear). It shows the selected line of the cashier controller and follows
// it, the held orders and the current order by itself; each tool acts on that line through the
// controller. Which tools show depends on the business mode, read at each change.
#include "model/goods_cart_entity.h"
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <vector>

class MainController;
class QLabel;
class QToolButton;
class QScrollArea;

class GoodsExpandTools : public QWidget {
    Q_OBJECT
public:
    // The bar's width: the slot a page gives it is this wide, or the last key ("+") is cut off.
    static constexpr double designWidth = 160;
    // rounded: round corners (the scanning page); square for the selling page.
    explicit GoodsExpandTools(bool rounded = false, QWidget* parent = nullptr);
    const GoodsCartEntity& goodsInfo() const { return m_line; }
    // The tools by name: "minus", "quantity", "plus", "guide", "sku", "recipe", "price",
    // "addOn", "technician", "give", "takeaway", "delete", "takeBack", "hold", "clear".
    QToolButton* tool(const QString& name) const { return m_tools.value(name); }
    // Shown and not greyed.
    bool isActive(const QString& name) const;
    // The held-order count on "取单" / "挂单" ("" while there are none).
    QString badgeText() const;
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The tools shown share the bar's height, so that the last ("挂单", "清空") is not below a
    // fold; only when even the smallest tool does not fit does the column scroll.
    void fitTools();
    QToolButton* addTool(const QString& name, const QString& text, unsigned glyph);
    void setGrey(QToolButton* b, bool grey);
    void tap(const QString& name);
    QPointer<MainController> m_controller;
    GoodsCartEntity m_line;
    QMap<QString, QToolButton*> m_tools;
    QMap<QString, bool> m_grey;
    QWidget* m_column;
    std::vector<QLabel*> m_badges;
    bool m_rounded;
    int m_toolHeight = 0;
};
