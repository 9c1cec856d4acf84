#pragma once
// The orders tab of the main screen: this shift's orders and the backend's history (with the
// order-number search), this shift's stored-value and member-card top-ups and card uses, the
// pick-up check, and the detail panels of the chosen records. It keeps nothing itself: the lists
// and the choices are the orders controller's.
#include <QWidget>

class OrderController;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RefreshListView;

class OrderPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderPage(QWidget* parent = nullptr);

    QPushButton* sectionButton(int section) const;
    QPushButton* pickupButton() const { return m_pickup; }
    QPushButton* tabButton(int tab) const;
    QLineEdit* searchField() const { return m_search; }
    QPushButton* searchButton() const { return m_searchButton; }
    RefreshListView* orderList() const { return m_list; }
    QWidget* detail() const { return m_detail; }
    // 0 "本地查询", 1 "联网查询" of the sales orders section.
    int orderTab() const { return m_orderTab; }

    void chooseSection(int section);
    void chooseOrderTab(int tab);
    // 0 "会员储值", 1 "会员卡储值" of the stored-value section.
    void chooseChargeTab(int tab);
    void search();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void showSection();
    void showDetail();
    QWidget* buildOrderSection(QWidget* parent);
    QWidget* buildChargeList(QWidget* parent, bool cards);
    QWidget* buildCardUseList(QWidget* parent);

    OrderController* m_c;
    std::vector<QPushButton*> m_sections;
    QPushButton* m_pickup = nullptr;
    std::vector<QPushButton*> m_tabs;
    QVBoxLayout* m_listBox = nullptr;
    QWidget* m_listHolder = nullptr;
    RefreshListView* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_searchButton = nullptr;
    QHBoxLayout* m_detailBox = nullptr;
    QWidget* m_detail = nullptr;
    int m_orderTab = 0;
    int m_chargeTab = 0;
    bool m_shownOnce = false;
};
