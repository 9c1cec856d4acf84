#pragma once
// The frame the table dialogs "转台", "转菜" and "合单" share: a rounded box of the given design
// size with the title bar (its close icon closes the dialog and changes nothing), the table grid's
// side at the left, a column of the given width at the right with the full-width "确认" at its
// foot; and the arrow between the tables of the right column.
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct TableDialogFrame {
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr; // above "确认"
    QPushButton* confirm = nullptr;
};

TableDialogFrame buildTableDialogFrame(QWidget* dialog, const QString& title, double width, double height, double rightWidth);
// The arrow from the tables that go to the one that receives (down, or right in a row).
QLabel* tableDialogArrow(QWidget* parent, bool down);
