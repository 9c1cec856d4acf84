#pragma once
// What the backend link sets up at start-up: the logging service's error-log upload.
class LoggerService;

namespace ApiStartup {
// Installs system_api::uploadErrorInfo as the logger's uploader.
void init(LoggerService& logger);
} // namespace ApiStartup
