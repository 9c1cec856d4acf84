#pragma once
// The stock tab of the main screen: the page header, a column of the four tab buttons
// ("库存查询", "商品入库", "商品出库", "库存盘点") and the body of the tab chosen, built anew each
// time it is chosen. A button asks first when the document has lines (they are emptied).
#include <QWidget>
#include <vector>

class MainStockController;
class QPushButton;
class QVBoxLayout;

class MainStockPage : public QWidget {
    Q_OBJECT
public:
    explicit MainStockPage(QWidget* parent = nullptr);
    QPushButton* tabButton(int tab) const { return m_buttons[size_t(tab)]; }
    // The body of the tab shown.
    QWidget* body() const { return m_body; }

private:
    void showTab();
    MainStockController* m_c;
    std::vector<QPushButton*> m_buttons;
    QVBoxLayout* m_bodySlot;
    QWidget* m_body = nullptr;
};
