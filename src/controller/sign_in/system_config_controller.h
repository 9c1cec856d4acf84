#pragma once
// The read-only cash-settings view ("/setting/system-config") and the upload of the log files.
#include "common/controller.h"
#include "state/sign_in/system_config_state.h"
#include <QString>
#include <qcoro/qcorotask.h>

class QFileInfo;

class SystemConfigController : public Controller {
    Q_OBJECT
public:
    void onInit() override;
    void onReady() override;

    SystemConfigState state;

    // Sends every log file; says "上传成功" only when the backend took them all.
    QCoro::Task<void> uploadLogFile();
    static QString uploadFailedText(int failed, int total);
    // The bytes of a file, or of a folder with everything in it; 0 for anything else.
    static qint64 _reduce(const QFileInfo& entry);
    // The log size text of a byte count: kilobytes (of 1000 bytes), at most two decimals, at
    // least one ("0.0", "1.0", "12.35").
    static QString kilobytesText(qint64 bytes);
    static QString logFolder();
    void computeLogSize();
};
