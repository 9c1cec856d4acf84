#pragma once
// The questions a page controller asks before a change that cannot be undone: the yes/no
// question, and the signed-in clerk's right or else a manager's authorisation (through the
// cashier controller when it is up, else the manager dialog alone). Both go through
// CashierDialogs; without it they count as refused.
#include <QString>
#include <qcoro/qcorotask.h>

namespace RightGate {
// True only for an explicit confirmation.
QCoro::Task<bool> confirm(QString message, QString title = QStringLiteral("提示"));
QCoro::Task<bool> rightOrManager(QString right);
// The signed-in clerk for the log: "id (code)", or "?" when none is stored.
QString clerkText();
} // namespace RightGate
