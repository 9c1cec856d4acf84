/*
 * Lets a test drive code that opens dialogs without a user interface. The test installs the fakes,
 * fills the queue of each dialog it expects, runs the code and then checks calls. No override
 * waits for input: each records itself, takes its answer and finishes in the same call. The queues
 * are independent, so answers must be in order within one dialog but not between dialogs. The two
 * classes keep separate calls lists, so the order of a goods-choice dialog relative to a cashier
 * dialog is not recorded.
 */
#pragma once
// Scripted stand-ins for the dialogs the cashier controller opens. Each dialog takes the next
// answer queued for it (none queued: cancelled) and records that it was opened, with its
// argument, in calls ("goodsSkuDialog g1"). Register with FakeCashierDialogs::install().
#include "common/registry.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace fake_dialogs {
// A queued nullopt is a cancel that uses up a place, while an empty queue cancels without end.
// With {nullopt, x} queued, the first call gives nullopt, the second x, and the third and later
// ones nullopt again.
template <class T> std::optional<T> next(std::deque<std::optional<T>>& q)
{
    if (q.empty())
        return std::nullopt;
    // Moved out before pop_front(), which destroys the element that front() refers to.
    auto v = std::move(q.front());
    q.pop_front();
    return v;
}
} // namespace fake_dialogs

// An answer whose dialog is not opened stays in its queue, so a test can check for an empty queue
// to see that its answers were used.
class FakeGoodsChoiceDialogs : public GoodsChoiceDialogs {
public:
    QStringList calls;
    std::deque<std::optional<GoodsSkuChoice>> sku;
    // The weight dialog: a function of the line (default: cancelled, number 0).
    std::deque<std::function<GoodsCartEntity(GoodsCartEntity)>> weight;
    std::deque<std::optional<GoodsInfoSkuList>> unit;
    std::deque<std::optional<GoodsInfoEntity>> provisional;
    std::deque<std::optional<GoodsInfoSkuList>> seasonal;
    // Plain vectors, as this dialog has no separate value for cancel: an empty vector stands for
    // it, and is also the answer when nothing is queued.
    std::deque<std::vector<GoodsInfoGroupSnapGoods>> group;

    // The returned pointer does not own the object. It is for filling queues and reading calls,
    // and is valid only while the registry holds the fake.
    static FakeGoodsChoiceDialogs* install()
    {
        auto d = std::make_shared<FakeGoodsChoiceDialogs>();
        Registry::instance().put<GoodsChoiceDialogs>(d);
        return d.get();
    }

    QCoro::Task<std::optional<GoodsSkuChoice>> goodsSkuDialog(QString goodsId, std::optional<QString> value,
                                                              std::optional<std::vector<GoodsCartRecipe>>) override
    {
        // The value is added only when there is one: "goodsSkuDialog g1" or "goodsSkuDialog g1 v".
        // The recipes passed in are not recorded.
        calls << QStringLiteral("goodsSkuDialog ") + goodsId + (value ? QStringLiteral(" ") + *value : QString());
        co_return fake_dialogs::next(sku);
    }
    QCoro::Task<GoodsCartEntity> goodsWeightDialog(GoodsCartEntity line, std::optional<double> initNum,
                                                   std::optional<std::vector<GoodsInfoSkuList>> unitList) override
    {
        // For product p1 with an initial number of 1.5 and two units this gives "goodsWeightDialog
        // p1 1.5 units 2", and with neither just "goodsWeightDialog p1". All three texts go into
        // one arg() call, so a "%2" inside a product id is not taken for a placeholder.
        calls << QStringLiteral("goodsWeightDialog %1%2%3")
                     .arg(line.productId, initNum ? QStringLiteral(" ") + QString::number(*initNum) : QString(),
                          unitList ? QStringLiteral(" units %1").arg(unitList->size()) : QString());
        // The return type has no empty value, so a cancel is the same line with number 0.
        if (weight.empty()) {
            line.number = 0;
            co_return line;
        }
        // Taken off the queue before it runs, so a function that itself queues or opens another
        // weight dialog finds the queue already moved on.
        auto f = std::move(weight.front());
        weight.pop_front();
        co_return f(std::move(line));
    }
    QCoro::Task<std::optional<GoodsInfoSkuList>> goodsMultipleUnitDialog(GoodsInfoEntity goods) override
    {
        calls << QStringLiteral("goodsMultipleUnitDialog ") + goods.id;
        co_return fake_dialogs::next(unit);
    }
    QCoro::Task<std::optional<GoodsInfoEntity>> addProvisionalGoodsDialog(GoodsInfoEntity goods) override
    {
        calls << QStringLiteral("addProvisionalGoodsDialog ") + goods.id;
        co_return fake_dialogs::next(provisional);
    }
    QCoro::Task<std::optional<GoodsInfoSkuList>> seasonalPriceDialog(GoodsInfoEntity goods) override
    {
        calls << QStringLiteral("seasonalPriceDialog ") + goods.id;
        co_return fake_dialogs::next(seasonal);
    }
    QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> groupGoodsDialog(GoodsInfoEntity goods) override
    {
        calls << QStringLiteral("groupGoodsDialog ") + goods.id;
        if (group.empty())
            co_return std::vector<GoodsInfoGroupSnapGoods>{};
        auto v = std::move(group.front());
        group.pop_front();
        co_return v;
    }
};

// Most answers are fixed values, but price takes functions, because its answer is built from the
// line the controller passes in. goodsServiceUserDialog has no queue, and payments and addGoods
// are records of what was passed in, not answers.
class FakeCashierDialogs : public CashierDialogs {
public:
    QStringList calls;
    // The lock dialog: what is typed, in turn, until one unlocks (the controller's check).
    std::function<void()> onLock;
    std::deque<std::optional<OrderEntity>> posterOrder;
    std::deque<std::optional<QString>> orderNo;
    // A function may itself return nullopt, which the caller sees just as it sees an empty queue:
    // as a cancel.
    std::deque<std::function<std::optional<GoodsCartEntity>(GoodsCartEntity)>> price;
    std::deque<std::optional<std::vector<SalesClerkEntity>>> salesClerks;
    std::deque<std::optional<SalesClerkEntity>> serviceClerk;
    std::deque<std::optional<QString>> remark;
    std::deque<std::optional<double>> number;
    // Three outcomes: true, false, and nullopt for a dialog closed without a choice.
    std::deque<std::optional<bool>> confirm;
    // No optional here: an empty queue answers false, so a test that needs the authorisation must
    // queue true.
    std::deque<bool> authorise;
    std::deque<std::optional<OrderEntity>> table;
    // The payment dialog keeps the callback: a test reports the payment when it likes.
    std::vector<std::pair<OrderEntityPaymentList, std::function<void(OrderEntityPaymentList)>>> payments;
    std::vector<std::optional<GoodsInfoEntity>> addGoods;

    static FakeCashierDialogs* install()
    {
        auto d = std::make_shared<FakeCashierDialogs>();
        Registry::instance().put<CashierDialogs>(d);
        return d.get();
    }

    QCoro::Task<void> lockScreenDialog() override
    {
        calls << QStringLiteral("lockScreenDialog");
        // Called once per opening, and the dialog then ends whatever the outcome, so a test that
        // types several passwords does so inside this one function.
        if (onLock)
            onLock();
        co_return;
    }
    QCoro::Task<std::optional<OrderEntity>> posterOrderListDialog(std::vector<OrderEntity> orders) override
    {
        calls << QStringLiteral("posterOrderListDialog %1").arg(orders.size());
        co_return fake_dialogs::next(posterOrder);
    }
    QCoro::Task<std::optional<QString>> updateOrderNoDialog() override
    {
        calls << QStringLiteral("updateOrderNoDialog");
        co_return fake_dialogs::next(orderNo);
    }
    QCoro::Task<std::optional<GoodsCartEntity>> goodsPriceDialog(GoodsCartEntity line) override
    {
        // Records the line's id, whereas goodsWeightDialog records its productId; expected texts
        // differ accordingly.
        calls << QStringLiteral("goodsPriceDialog ") + line.id;
        if (price.empty())
            co_return std::nullopt;
        auto f = std::move(price.front());
        price.pop_front();
        co_return f(std::move(line));
    }
    QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> selectSalesClerkDialog() override
    {
        calls << QStringLiteral("selectSalesClerkDialog");
        co_return fake_dialogs::next(salesClerks);
    }
    QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog() override
    {
        calls << QStringLiteral("selectServiceClerkDialog");
        co_return fake_dialogs::next(serviceClerk);
    }
    QCoro::Task<GoodsCartEntity> goodsServiceUserDialog(GoodsCartEntity line) override
    {
        // The line goes back unchanged, so this dialog has no effect other than its record.
        calls << QStringLiteral("goodsServiceUserDialog ") + line.id;
        co_return line;
    }
    QCoro::Task<std::optional<QString>> orderRemarkDialog(QString r) override
    {
        calls << QStringLiteral("orderRemarkDialog ") + r;
        co_return fake_dialogs::next(remark);
    }
    // The initial value is neither recorded nor used as a default: with nothing queued the answer
    // is nullopt even when one was passed.
    QCoro::Task<std::optional<double>> numberKeyboardDialog(QString title, std::optional<double>) override
    {
        calls << QStringLiteral("numberKeyboardDialog ") + title;
        co_return fake_dialogs::next(number);
    }
    QCoro::Task<std::optional<bool>> confirmDialog(QString message, QString title, QString, QString) override
    {
        // The title comes first in the record although the message is the first parameter: message
        // "Sure?" with title "Clear" gives "confirmDialog Clear Sure?".
        calls << QStringLiteral("confirmDialog ") + title + QStringLiteral(" ") + message;
        co_return fake_dialogs::next(confirm);
    }
    QCoro::Task<bool> authCheckPasswordDialog() override
    {
        calls << QStringLiteral("authCheckPasswordDialog");
        if (authorise.empty())
            co_return false;
        const bool v = authorise.front();
        authorise.pop_front();
        co_return v;
    }
    QCoro::Task<void> addGoodsDialog(std::optional<GoodsInfoEntity> goods) override
    {
        // The name is read before goods is moved into addGoods below. A call without goods is
        // recorded as "addGoodsDialog -" and still adds an empty entry, so addGoods has one entry
        // per opening.
        calls << QStringLiteral("addGoodsDialog ") + (goods ? goods->name : QStringLiteral("-"));
        addGoods.push_back(std::move(goods));
        co_return;
    }
    QCoro::Task<void> scanCodePayDialog(OrderEntityPaymentList payment, std::function<void(OrderEntityPaymentList)> onPaid,
                                        bool isOnlinePay) override
    {
        // Has to precede the move of payment below. A missing payType leaves an empty text, so the
        // record then has two spaces before "online" or "offline".
        calls << QStringLiteral("scanCodePayDialog %1 %2").arg(payment.payType.value_or(QString()), isOnlinePay ? "online" : "offline");
        // The dialog returns before anything is paid. A test reports the payment later by calling
        // the stored function, for example payments[0].second(paid), so whatever that callback
        // refers to must still exist then.
        payments.emplace_back(std::move(payment), std::move(onPaid));
        co_return;
    }
    QCoro::Task<std::optional<OrderEntity>> saveSubOrderToTableDialog(OrderEntity subOrder) override
    {
        calls << QStringLiteral("saveSubOrderToTableDialog ") + subOrder.id;
        // The queued order is returned as it is; it is not derived from subOrder, of which only
        // the id is recorded.
        co_return fake_dialogs::next(table);
    }
};
