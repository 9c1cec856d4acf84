#pragma once
// "选择服务员": the service clerk of an order. Completes with the chosen clerk, with an empty
// clerk (no id, no name) when confirmed with none chosen, or nothing when left by "取消" or the
// close mark.
#include "model/sales_clerk_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;
class SalesClerkTile;

class SelectServiceClerkDialog : public QWidget {
    Q_OBJECT
public:
    explicit SelectServiceClerkDialog(std::vector<SalesClerkEntity> clerks, QWidget* parent = nullptr);
    const std::vector<SalesClerkTile*>& tiles() const { return m_tiles; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    const SalesClerkEntity& choice() const { return m_choice; }
    void tap(const SalesClerkEntity& clerk);

private:
    std::vector<SalesClerkTile*> m_tiles;
    SalesClerkEntity m_choice;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog(QWidget* context);
