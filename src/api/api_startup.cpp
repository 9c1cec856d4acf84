/*
 * Gives the logger an uploader that awaits the upload and drops its number, since the uploader is
 * a Task<void>.
 */
#include "api/api_startup.h"
#include "api/system_api.h"
#include "service/core/logger_service.h"

void ApiStartup::init(LoggerService& logger)
{
    logger.setUploader([](Json payload) -> QCoro::Task<void> { co_await system_api::uploadErrorInfo(std::move(payload)); });
}
