#pragma once
// An information line: something that went as it should and is worth finding later (the cash
// drawer opened). Written, masked, to the day's log file marked "info" without a stack, and never
// uploaded to the backend's error log as LoggerService::log's failures are.
#include <QString>

namespace InfoLog {
void write(const QString& message);
}
