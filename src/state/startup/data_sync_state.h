#pragma once
// The observable state of a master-data download, which the data-sync page and the download
// dialog show.
#include "common/observable.h"
#include "service/master_data_download.h"
#include <QObject>
#include <QPointer>
#include <QString>

class DataSyncState {
public:
    Observable<bool> loading{false};  // the download runs, or stopped at a failed step
    Observable<bool> success{true};   // the result of the step that ran last
    Observable<int> progress{0};      // percent
    Observable<QString> status;       // the status line

    // A download's reports written into this state while owner lives (loading only when
    // withLoading: the dialog does not use it).
    MasterDataDownload::Sink sink(QObject* owner, bool withLoading)
    {
        QPointer<QObject> alive(owner);
        MasterDataDownload::Sink s;
        if (withLoading)
            s.loading = [this, alive](bool v) {
                if (alive)
                    loading = v;
            };
        s.success = [this, alive](bool v) {
            if (alive)
                success = v;
        };
        s.progress = [this, alive](int v) {
            if (alive)
                progress = v;
        };
        s.status = [this, alive](const QString& v) {
            if (alive)
                status = v;
        };
        return s;
    }
};
