#pragma once
// The "网络" tab of the main screen: the online orders of the shift, newest first, with the switch
// between automatic and manual acceptance, and the detail panel of the order picked in the list.
#include <QWidget>

class AnimatedToggle;
class OrderController;
class QHBoxLayout;
class RefreshListView;

class NetOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit NetOrderPage(QWidget* parent = nullptr);
    RefreshListView* list() const { return m_list; }
    AnimatedToggle* acceptSwitch() const { return m_switch; }
    QWidget* detail() const { return m_detail; }
    // The switch moved to an option (0 automatic, 1 manual).
    void onSwitch(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildList();
    void showDetail();
    OrderController* m_c;
    QWidget* m_left = nullptr;
    RefreshListView* m_list = nullptr;
    AnimatedToggle* m_switch = nullptr;
    QWidget* m_detail = nullptr;
    QHBoxLayout* m_detailBox = nullptr;
};
