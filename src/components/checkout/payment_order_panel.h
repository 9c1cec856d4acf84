#pragma once
// The left panel of the checkout page: the order's number or table, its service clerk and time,
// its lines with their extras, the count of lines and pieces, the remark, and the bottom bar
// with the remark button, the receipt switch and the pre-checkout bill.
#include <QWidget>

class PaymentController;
class QLabel;
class QVBoxLayout;

class PaymentOrderPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double panelWidth = 600;
    explicit PaymentOrderPanel(PaymentController* controller, QWidget* parent = nullptr);

    // Pieces: 1 for a time-fee line, its number for any other.
    static double pieceCount(const class OrderEntity& order);
    QString headText() const;
    QString clerkText() const;
    QString countText() const;
    QString remarkText() const;
    bool printSwitchOn() const;
    void togglePrint();
    void chooseServiceClerk();
    void editRemark();
    void printPreOrder();

private:
    void rebuild();
    void rebuildLines();
    PaymentController* m_c;
    QLabel* m_head;
    QLabel* m_counts;
    QLabel* m_clerk;
    QLabel* m_time;
    QVBoxLayout* m_lines;
    QWidget* m_linesBox;
    QLabel* m_count;
    QLabel* m_remark;
    QWidget* m_printMark;
};
