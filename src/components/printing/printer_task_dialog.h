#pragma once
// "打印任务记录": the print log newest first, 20 a page, filtered by state; the selected task's
// document as a preview picture; "补打" prints it again under the same task (only on the
// printers that have not printed it, when some failed). A failed task shows why beside it.
#include "model/printer_task_record_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class RefreshListView;

class PrinterTaskDialog : public QWidget {
    Q_OBJECT
public:
    // The filters: all states (-2), waiting, printed, failed.
    static constexpr int allStates = -2;

    explicit PrinterTaskDialog(QWidget* parent = nullptr);
    ~PrinterTaskDialog() override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> select(PrinterTaskRecordEntity row);
    void setFilter(int status);
    // Prints the selected task again, says "指令已发出" and refreshes a second later.
    void reprint();

    int filter() const { return m_filter; }
    int nextPage() const { return m_page; }
    RefreshListView* list() const { return m_list; }
    QPushButton* reprintButton() const { return m_reprint; }
    QPushButton* filterButton(int status) const;
    const std::optional<PrinterTaskRecordEntity>& selected() const { return m_selected; }
    const QImage& previewImage() const { return m_preview; }
    const std::vector<PrinterTaskRecordEntity>& rows() const { return m_rows; }

    // The text of a task's kind in the list ("订单小票", "厨打小票" ...; "" for another type).
    static QString kindText(const std::optional<QString>& type);
    static QString stateText(qint64 status);

private:
    QWidget* rowFor(const PrinterTaskRecordEntity& r, int index);
    void showRows(bool append, const std::vector<PrinterTaskRecordEntity>& rows);
    void showPreview();
    void paintFilters();

    RefreshListView* m_list = nullptr;
    QPushButton* m_reprint = nullptr;
    std::vector<QPushButton*> m_filters;
    QStackedWidget* m_previewStack = nullptr;
    QLabel* m_previewLabel = nullptr;
    std::vector<PrinterTaskRecordEntity> m_rows;
    std::optional<PrinterTaskRecordEntity> m_selected;
    QImage m_preview;
    int m_filter = allStates;
    int m_page = 1;
    bool m_previewBusy = false;
};

// Opens the history (the print service notes that it is open) and returns once it is shown.
void printerTaskDialog(QWidget* context);
