#pragma once
// "/customer-account": one on-account customer at a time, found by telephone, with the account
// entries it bought on credit; open entries are ticked and settled at the backend in one step.
// Everything lives on the backend: nothing is stored here and nothing is published.
#include "common/controller.h"
#include "common/observable.h"
#include "controller/shared/paged_list.h"
#include "state/members/customer_account_list_state.h"
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Timer;

class CustomerAccountListController : public Controller {
    Q_OBJECT
public:
    static inline const QString route = QStringLiteral("/customer-account");
    static constexpr int kPageSize = 20;
    static constexpr qint64 kSearchDelayMs = 1000;
    static constexpr int kKeypadMax = 13;
    // Settling asks the clerk's refund right, else a manager.
    static inline const QString kSettleRight = QStringLiteral("refund");

    CustomerAccountListController();
    ~CustomerAccountListController() override;
    static CustomerAccountListController* find();

    void onInit() override;

    CustomerAccountListState state;
    // The search field's text; only the keypad, the keys, the clear icon and a new customer edit it.
    Observable<QString> searchText;
    PagedList<CustomerAccountDetailEntity> entries{state.accountList, kPageSize};
    // A settlement is under way ("去结算" is inert meanwhile).
    Observable<bool> settling{false};

    // The search field's edits: a keypad key ("0".."9" up to 13 characters, "del"), the text of a
    // hardware key (no limit), Backspace, the clear icon.
    void keypadKey(const QString& key);
    // A customer's telephone is any 11 characters, letters too: whatever one key types is taken,
    // so every telephone a new customer was given can be typed again here.
    void typeKey(const QString& character);
    void backspace();
    void clearSearch();
    // Restarts the 1 s wait; when it ends the customer of the text of that moment is fetched.
    void searchMember();
    // The look-up itself, of the text as it stands (a miss: "没有找到客户信息").
    QCoro::Task<void> runSearch();
    static bool isTelephone(const QString& text);

    // Page 1 of the shown customer's entries (nothing asked while none is shown).
    QCoro::Task<bool> onMemberRefresh();
    // The next page.
    QCoro::Task<bool> getMemberList();

    // Ticks or unticks an open entry; the total follows.
    void setTicked(const CustomerAccountDetailEntity& entry, bool ticked);
    bool isTicked(const QString& id) const;
    void calcTotalAmount();
    // The exact sum of the entries' amounts (an entry without one counts 0).
    static double sumOf(const std::vector<CustomerAccountDetailEntity>& list);

    // Asks for confirmation, then the clerk's right or a manager, then settles the ticked
    // entries of the shown customer. True when the backend settled them.
    QCoro::Task<bool> createCustomerSettleOrder();
    // The order behind an entry, under the busy spinner; shown in the side panel.
    QCoro::Task<std::optional<OrderEntity>> getOrderInfo(QString orderId);

    // The new-customer form's check: the keys of the fields that fail ("phone", "name",
    // "companyName"); texts are taken as typed.
    static QSet<QString> customerErrors(const QString& phone, const QString& name, const QString& companyName, bool company);
    // The record sent for a new customer: "O" a person, "P" a company.
    static CustomerInfoEntity newCustomer(const QString& phone, const QString& name, const QString& companyName,
                                          const QString& remark, bool company);
    // Sends a new customer; on success its telephone goes into the search text. On failure an
    // error toast (the backend's reason, else "添加失败").
    QCoro::Task<bool> addCustomer(CustomerInfoEntity customer);

private:
    void showCustomer(const CustomerInfoEntity& customer);
    Timer* m_searchTimer = nullptr;
    quint64 m_searchSerial = 0; // the newest look-up by phone
};
