#pragma once
// The one gate of the order actions that need a right (refund, cancel, back checkout, refusal):
// the signed-in clerk's right, else a manager's authorisation in the dialog. True when the
// action may go on.
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<bool> orderRightGate(QWidget* context, QString right);
