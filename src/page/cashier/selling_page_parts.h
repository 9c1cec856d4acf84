#pragma once
// What the selling page and the scanning page share: the goods grid wired to the cashier
// controller, the member area's actions, the settle and table buttons, the framed square buttons
// and the texts of the totals bar.
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class GoodsGridView;
class MainController;
class QPushButton;
class QToolButton;
struct OrderEntity;

namespace SellingPageParts {
// The grid of the controller's shown goods; shape(view, imageMode) sets columns and aspect ratio.
GoodsGridView* goodsGrid(MainController* c, QWidget* parent, std::function<void(GoodsGridView*, bool image)> shape);
// "共 2 种商品，1.5 件".
QString countText(const OrderEntity& order);
// The total quantity: truncated to hundredths, without needless zeros.
QString totalQuantityText(double sum);
// A framed square with an icon (take-away, remark).
QToolButton* squareButton(unsigned glyph, const QString& name, QWidget* parent);
// The wide action button: the currency and amount at the left, the action at the right.
QPushButton* actionButton(const QString& name, const QString& color, QWidget* parent);
void setActionText(QPushButton* b, const QString& amount, const QString& action);
// Settle: the checkout with a copy of a non-empty order; nothing for an empty one.
void settle(MainController* c);
// The table buttons: the sub-order ("下单"/"确认") or the pre-order, under the busy overlay.
QCoro::Task<void> sendToTable(MainController* c, bool preOrder);
// The member area: the picker without a member; with one, the member drawer.
void memberTapped(MainController* c, QWidget* context);
void removeMember(MainController* c);
} // namespace SellingPageParts
