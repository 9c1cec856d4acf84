#pragma once
// The totals bar under the cart of the selling and scanning pages, its figures over the row of
// actions. The count line, the remark square, settle and the table button (the batch for the
// table) are built and wired by SellingPageParts::totalsBar; the page puts its figures into `bar`
// before `actions`, and its other buttons into `actions`.
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace SellingPageParts {
struct TotalsBar {
    QVBoxLayout* bar = nullptr;
    QLabel* count = nullptr;
    QHBoxLayout* actions = nullptr;
    QToolButton* remark = nullptr;
    QPushButton* settle = nullptr;
    QPushButton* table = nullptr;
    QString tableAction;
};
} // namespace SellingPageParts
