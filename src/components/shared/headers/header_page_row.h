#pragma once
// A tab page under the shared header: the header over one row with the given margins and spacing,
// where the page puts its panels.
#include <QMargins>

class QHBoxLayout;
class QWidget;

QHBoxLayout* headerPageRow(QWidget* page, const QMargins& margins, int spacing);
