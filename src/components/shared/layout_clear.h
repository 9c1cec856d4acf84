#pragma once
// Empties a layout whose widgets are rebuilt: each widget leaves the tree at once (a tap that
// rebuilds the list may be running inside it) and is deleted afterwards.
#include <QLayout>
#include <QWidget>

inline void clearLayoutLater(QLayout* layout)
{
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete it;
    }
}
