#pragma once
// "待同步数据列表-N条": the rows of the local sync queue, oldest first, 20 a page, with pull-to-
// refresh and load-more; read-only. The title's number is the sync engine's remaining count.
#include "model/sync_data_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>
#include <vector>

class DialogHeaderBar;
class QLabel;
class RefreshListView;

class AwaitSyncDataDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 20;

    explicit AwaitSyncDataDialog(QWidget* parent = nullptr);
    RefreshListView* list() const { return m_list; }
    QString titleText() const;
    int nextPage() const { return m_page; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // One row's widget: a card for an order or sub-order, one line for anything else.
    static QWidget* rowFor(const SyncDataInfoEntity& record);

private:
    void showCount();
    DialogHeaderBar* m_header = nullptr;
    RefreshListView* m_list;
    int m_page = 1;
};

// Opens the dialog and returns at once.
void awaitSyncDataDialog(QWidget* context);
