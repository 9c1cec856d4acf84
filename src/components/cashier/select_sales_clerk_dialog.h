#pragma once
// "选择导购员": one or more sales guides for the selected cart line or, with the batch switch, for
// every line. Completes with the guides in the order they were chosen, led by the batch marker
// {"id": "batch"} when the switch was on; nothing when left by "取消" or the close mark.
#include "model/sales_clerk_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SalesClerkTile;

class SelectSalesClerkDialog : public QWidget {
    Q_OBJECT
public:
    explicit SelectSalesClerkDialog(std::vector<SalesClerkEntity> clerks, QWidget* parent = nullptr);
    const std::vector<SalesClerkTile*>& tiles() const { return m_tiles; }
    // The chips of the chosen guides (their close marks un-choose them), in choice order.
    const std::vector<QPushButton*>& chosenMarks() const { return m_chosenMarks; }
    QWidget* batchRow() const { return m_batchRow; }
    bool batch() const { return m_batch; }
    QPushButton* clearLink() const { return m_clear; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    void toggle(const SalesClerkEntity& clerk);
    void setBatch(bool on);
    // What "确认" gives.
    std::vector<SalesClerkEntity> result() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    std::vector<SalesClerkTile*> m_tiles;
    std::vector<SalesClerkEntity> m_chosen; // in choice order
    std::vector<QPushButton*> m_chosenMarks;
    QWidget* m_batchRow;
    QLabel* m_batchMark;
    QVBoxLayout* m_chosenHolder;
    QWidget* m_chosenGrid = nullptr;
    QPushButton* m_clear;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    bool m_batch = false;
};

QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> selectSalesClerkDialog(QWidget* context);
