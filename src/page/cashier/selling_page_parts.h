#pragma once
// What the selling page and the scanning page share: the row under the header, the search field,
// the goods grid wired to the cashier controller, the member row and its actions, the line tools'
// slot, the totals bar under the cart with its count, remark, settle and table buttons, and the
// framed square buttons.
#include "common/observable.h"
#include "page/cashier/selling_totals_bar.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class GoodsGridView;
class MainController;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
struct OrderEntity;

namespace SellingPageParts {
// The page under the shared header: one row with the gap round it (none at the right edge when
// gapRight is false), where the page puts its panels.
QHBoxLayout* pageRow(QWidget* page, bool gapRight);
// The search field over one of the controller's search texts, with its clear square: typing and
// enter search, the square empties the text and searches; the field follows the text when the
// controller changes it. The page names, fonts and lays out the two.
struct SearchField {
    QLineEdit* field;
    QToolButton* clear;
};
SearchField searchField(Observable<QString>& text, std::function<void()> search, QWidget* box);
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

// A thin grey rule across a panel.
QWidget* rule(QWidget* parent);
// The member row: the square, the member's text and the arrow. The square takes the member off
// (the picker without one), the rest of the row opens the picker or the member drawer. The page
// names the parts and sets the row's spacing.
struct MemberRow {
    QWidget* row;
    QToolButton* square;
    QLabel* text;
    QHBoxLayout* layout;
};
MemberRow memberRow(MainController* c, QWidget* parent);
// The square's look: red "remove" with a member, purple "sign in" without one.
void paintMemberSquare(QToolButton* square, bool hasMember);
// Fills the slot the line tools bar goes into (a column of the order panel, or a card of its own)
// with the bar (rounded on a card).
void fillLineToolsSlot(QWidget* slot, bool card);
// Under the cart: a rule, then the totals bar (selling_totals_bar.h).
TotalsBar totalsBar(MainController* c, const QString& tableName, const QString& tableAction, QVBoxLayout* col, QWidget* panel);
// The count, the amount to pay on settle (shown unless the order is attached to a table) and on
// the table button (shown when tableShown); returns that amount text.
QString showTotals(const TotalsBar& t, const OrderEntity& order, bool attached, bool tableShown);
} // namespace SellingPageParts
