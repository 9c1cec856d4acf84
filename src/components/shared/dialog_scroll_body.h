#pragma once
// A dialog's scrolling body: a frameless scroll area without bars (a finger drags it) over a
// white "dialogBody" and its column, which the dialog fills and sets the margins of.
class QScrollArea;
class QVBoxLayout;
class QWidget;

struct DialogScrollBody {
    QScrollArea* scroll;
    QWidget* body;
    QVBoxLayout* col;
};

DialogScrollBody dialogScrollBody(QWidget* parent);
