#pragma once
// "自提核验": the customer's 4-character pick-up code typed on the keypad, the uncollected paid
// orders that carry it, and the chosen one marked collected.
#include "common/observable.h"
#include "model/order_entity.h"
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class OrderPickupCheckDialog : public QWidget {
    Q_OBJECT
public:
    explicit OrderPickupCheckDialog(QWidget* parent = nullptr);

    Observable<QStringList> slots_{QStringList{QString(), QString(), QString(), QString()}};
    Observable<std::vector<OrderEntity>> found;
    Observable<OrderEntity> chosen;
    QString code() const { return slots_.get().join(QString()); }
    // A key of the keypad (or the keyboard): a digit, "del", "clear", "enter", "esc".
    void onKey(const QString& key);
    void back();
    QCoro::Task<void> confirm();
    QPushButton* backButton() const { return m_back; }
    QPushButton* confirmButton() const { return m_confirm; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    QCoro::Task<void> lookUp();
    void showSlots();
    void showFound();

    QStackedWidget* m_views = nullptr;
    std::vector<QLabel*> m_slotLabels;
    QVBoxLayout* m_rows = nullptr;
    NumKeyboard* m_keyboard = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_confirm = nullptr;
    bool m_busy = false;
};

QCoro::Task<void> orderPickupCheckDialog(QWidget* context);
