#pragma once
// What the dialogs a goods needs before it becomes a cart line share: the goods' name over its bar
// code beside the picture, and the two buttons along the bottom, which each dialog styles.
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace GoodsChoiceParts {
// The name (elided to elideWidth) over the bar code ("barCode", its text the dialog's), centred
// in height.
struct NameColumn {
    QVBoxLayout* col;
    QLabel* barCode;
};
NameColumn nameColumn(const QString& name, int elideWidth, QWidget* parent);

// "取消" and "确认" ("cancel", "confirm") in the dialogs' font, heightUnits high, each half of row.
struct Buttons {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* confirm;
};
Buttons buttons(QWidget* box, int heightUnits);
} // namespace GoodsChoiceParts
