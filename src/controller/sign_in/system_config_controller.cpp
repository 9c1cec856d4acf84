/*
 * Supplies the cash-settings view with the main controller's settings and the size of the log
 * folder, and sends the log files to the backend one at a time. Sizing and sending both start from
 * logFolder(), so they look at the same place. The size is taken when the page is ready and again
 * only when computeLogSize() is called.
 */
#include "controller/sign_in/system_config_controller.h"
#include "api/system_api.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "platform_service/app_paths.h"
#include "service/core/logger_service.h"
#include "utils/toast_utils.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

void SystemConfigController::onInit()
{
    if (auto* main = MainController::find())
        state.cashConfig = main->cashConfig;
}

void SystemConfigController::onReady() { computeLogSize(); }

QString SystemConfigController::logFolder()
{
    if (auto* l = LoggerService::to())
        return l->createDirectory();
    return AppPaths::logDir();
}

qint64 SystemConfigController::_reduce(const QFileInfo& entry)
{
    // Asked before isFile() and isDir(), since both answer for a link's target.
    if (entry.isSymLink())
        return 0; // a link may lead out of the folder, or round in a circle
    if (entry.isFile())
        return entry.size();
    if (!entry.isDir())
        return 0;
    qint64 sum = 0;
    const QDir dir(entry.absoluteFilePath());
    // Hidden and system entries count only because they are named here; without NoDotAndDotDot the
    // recursion would re-enter this folder and climb to its parent.
    for (const QFileInfo& e : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        sum += _reduce(e);
    return sum;
}

QString SystemConfigController::kilobytesText(qint64 bytes)
{
    // 12345 bytes give 12.345 and then "12.35"; 1000 bytes give "1.00", which the parse shortens
    // to "1", and the ".0" added below makes it "1.0".
    const Decimal kb = Decimal(bytes).divide(Decimal(1000), 3);
    const std::string fixed = kb.toFixed(2);
    auto back = Decimal::parse(fixed);
    std::string s = back ? back->toString() : std::string("0");
    if (s.find('.') == std::string::npos)
        s += ".0";
    return QString::fromStdString(s);
}

void SystemConfigController::computeLogSize()
{
    try {
        const QFileInfo folder(logFolder());
        state.logSize = folder.exists() ? kilobytesText(_reduce(folder)) : QStringLiteral("0.00");
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the log folder cannot be sized: ") + QString::fromUtf8(e.what()));
        state.logSize = QStringLiteral("0.00");
    }
}

QString SystemConfigController::uploadFailedText(int failed, int total)
{
    return QStringLiteral("上传失败：%1个日志文件中有%2个未能上传，请稍后重试").arg(total).arg(failed);
}

QCoro::Task<void> SystemConfigController::uploadLogFile()
{
    ToastUtils::showLoading();
    // Every file of the folder, those of its sub-folders too (a folder is no file to send).
    QStringList files;
    // The list is complete before the first send, so a file created while an upload is awaited is
    // not picked up.
    QDirIterator it(logFolder(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    int failed = 0;
    for (const QString& f : std::as_const(files)) {
        auto call = system_api::sendLogFile(f);
        // A false answer is only counted; the remaining files are still sent.
        if (!co_await std::move(call))
            ++failed;
    }
    // "上传成功" only when the backend took every file.
    if (failed > 0)
        ToastUtils::toastError(uploadFailedText(failed, int(files.size())));
    else if (!files.isEmpty())
        ToastUtils::toastSuccess(QStringLiteral("上传成功"));
    ToastUtils::dismiss();
}
