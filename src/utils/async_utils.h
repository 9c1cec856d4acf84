#pragma once
// Starting a coroutine without awaiting it. An error that escapes it would otherwise vanish, so
// spawn() logs it at error level.
#include <QString>
#include <qcoro/qcorotask.h>

void spawn(QCoro::Task<void> task, const char* what = "task");
