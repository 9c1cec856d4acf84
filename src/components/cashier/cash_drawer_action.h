#pragma once
// The drawer command of the main screen ("打开钱箱"): a clerk with the drawer right opens the
// drawer at once; any other clerk needs a manager's authorisation first. The printing service
// logs every opening.
#include <QWidget>
#include <qcoro/qcorotask.h>

// True when the pulse went out to the receipt printers.
QCoro::Task<bool> openCashDrawerAction(QWidget* context);
