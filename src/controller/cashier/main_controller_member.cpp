// Members on the order (found by telephone or card, attached to the order and its table's master
// order, registered), the order of a member top-up, and the sell-out limits at the till.
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_changes.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/goods_sku_sql_service.h"
#include "utils/async_utils.h"
#include "utils/snowflake.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QRegularExpression>

// Eleven digits starting with 1: a country prefix, a space or a dash makes it fail. Member search
// and registration both test it before the backend is asked.
bool MainController::isMobileNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(text).hasMatch();
}

// The member goes over to the snapshot type through JSON. If that throws, the error is logged and
// the snapshot stays blank, yet the level fields are still filled from levelInfo. Those fields
// override what the JSON carried; without levelInfo the JSON's own values stand.
OrderEntityMemberSnap MainController::memberSnapOf(const MemberInfoEntity& member)
{
    OrderEntityMemberSnap snap;
    try {
        snap = OrderEntityMemberSnap::fromJson(member.toJson());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("member snapshot: ") + QString::fromUtf8(e.what()));
    }
    if (member.levelInfo) {
        snap.discountRatio = member.levelInfo->discountRatio;
        snap.discountType = member.levelInfo->discountType;
        snap.levelName = member.levelInfo->name;
        snap.levelId = member.levelInfo->id;
    }
    return snap;
}

QCoro::Task<std::optional<MemberInfoEntity>> MainController::searchMemberByTelephone(QString telephone)
{
    if (!isMobileNumber(telephone)) {
        ToastUtils::toastError(QStringLiteral("手机号不正确"));
        co_return std::nullopt;
    }
    ToastUtils::showLoading();
    auto search = member_api::searchMemberByTelephone(telephone);
    std::optional<MemberInfoEntity> member = co_await std::move(search);
    ToastUtils::dismiss();
    // A reply without an id counts as no member, in line with setMemberInfo, which stores no
    // snapshot for one.
    if (!member || !member->id) {
        ToastUtils::toastInfo(QStringLiteral("没有此会员信息"));
        co_return std::nullopt;
    }
    co_return member;
}

QCoro::Task<void> MainController::searchMemberByCard(QString cardNumber)
{
    QPointer<MainController> self(this);
    ToastUtils::showLoading();
    auto search = member_api::searchMemberByCardNumber(cardNumber);
    std::optional<MemberInfoEntity> member = co_await std::move(search);
    ToastUtils::dismiss();
    if (!self)
        co_return;
    if (!member || !member->id) {
        ToastUtils::toastInfo(QStringLiteral("会员不存在"));
        co_return;
    }
    setMemberInfo(*member);
}

// Puts the member in state, on the current order and, for a table, on the master order both in
// state and in the database. An empty entity takes the member off, snapshot included. At the
// counter, where the master order has no id, it stops after the current order.
void MainController::setMemberInfo(const MemberInfoEntity& member)
{
    state.memberInfo.set(member);
    const std::optional<OrderEntityMemberSnap> snap = member.id ? std::optional(memberSnapOf(member)) : std::nullopt;
    orderUpdate([&](OrderEntity& o) {
        o.memberId = member.id;
        o.memberSnap = snap;
        o.userId = member.userId;
    });
    const OrderEntity& master = state.masterOrder.get();
    if (master.id.isEmpty())
        return;
    state.masterOrder.update([&](OrderEntity& o) {
        o.memberId = member.id;
        o.memberSnap = snap;
        o.userId = member.userId;
    });
    // The member goes onto the master order as it is stored now: the selling page's copy of it
    // lacks what other tills and on-line orders added meanwhile.
    MasterOrderChange::Edit edit;
    edit.tableId = master.tableId.value_or(QString());
    edit.masterId = master.id;
    // Runs later against the stored order, so member and snap are captured by value. It returns
    // false, with nothing changed, when member and user already match; a differing snapshot alone
    // does not count as a change.
    edit.apply = [member, snap](OrderEntity& o, SqlConnection&) {
        if (o.memberId == member.id && o.userId == member.userId)
            return false;
        o.memberId = member.id;
        o.memberSnap = snap;
        o.userId = member.userId;
        return true;
    };
    // edit is moved into a parameter of the coroutine, so it lives in the frame until the change
    // is done; a capture would end with this statement.
    spawn([](QPointer<MainController> self, MasterOrderChange::Edit edit) -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto change = self->changeMasterOrder(std::move(edit), QStringLiteral("member of a table order"), QStringLiteral("订单保存失败"));
        co_await std::move(change);
    }(QPointer<MainController>(this), std::move(edit)),
          "member of a table order");
}

// Returns the id the backend answers with, or an empty string when the number is refused before
// any request.
QCoro::Task<QString> MainController::addMemberInfo(QString telephone, QString name, QString birthday, qint64 sex, double levelConsume,
                                                   QString password, QString code, QString smsCode)
{
    if (!isMobileNumber(telephone)) {
        ToastUtils::toastError(QStringLiteral("手机号不正确"));
        co_return QString();
    }
    ToastUtils::showLoading();
    // The fallback is chosen before hashing, so the form carries the MD5 of one password or the
    // other.
    const QString pass = password.isEmpty() ? InstallSettings::current().defaultMemberPassword : password;
    Json form = Json::object();
    form["telephone"] = telephone.toStdString();
    form["name"] = name.toStdString();
    form["birthday"] = birthday.toStdString();
    form["code"] = code.isEmpty() ? Json() : Json(code.toStdString());
    form["sex"] = sex;
    form["levelConsume"] = levelConsume;
    form["smsCode"] = smsCode.toStdString();
    form["password"] = Utils::md5(pass).toStdString();
    auto add = member_api::addMember(form);
    const QString id = co_await std::move(add);
    ToastUtils::dismiss();
    co_return id;
}

// Builds the top-up order as JSON and lets OrderEntity::fromJson make the entity, so shop,
// terminal and member go in as snapshots in one step. The order is neither stored nor put in
// state; that is left to the caller.
OrderEntity MainController::initMemberChargeOrder(const MemberInfoEntity& member)
{
    const qint64 now = Clock::current().nowMs();
    const CashierInfoEntity& clerk = state.cashierInfo.get();
    const ShopInfoEntity& shop = state.shopInfo.get();
    const TerminalInfoEntity& terminal = state.terminalInfo.get();
    Json j = Json::object();
    j["id"] = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(now)).toStdString();
    j["cashierId"] = clerk.id ? Json(clerk.id->toStdString()) : Json();
    j["cashierSnap"] = clerk.employeeSnap ? clerk.employeeSnap->toJson() : Json();
    j["shopId"] = shop.id ? Json(shop.id->toStdString()) : Json();
    j["shopSnap"] = shop.toJson();
    j["merchantId"] = shop.merchantId.toStdString();
    j["status"] = "init";
    j["terminalId"] = terminal.id ? Json(terminal.id->toStdString()) : Json();
    j["terminalSnap"] = terminal.toJson();
    j["memberId"] = member.id ? Json(member.id->toStdString()) : Json();
    j["memberSnap"] = member.toJson();
    j["orderType"] = "memberCharge";
    j["orderNo"] = Utils::createOrderNo().toStdString();
    Json creator = Json::object();
    creator["nickName"] = clerk.employeeSnap && clerk.employeeSnap->name ? Json(clerk.employeeSnap->name->toStdString()) : Json();
    creator["telephone"] = clerk.employeeSnap && clerk.employeeSnap->telephone ? Json(clerk.employeeSnap->telephone->toStdString()) : Json();
    j["creatorSnap"] = creator;
    j["createdAt"] = now;
    j["updatedAt"] = now;
    try {
        return OrderEntity::fromJson(j);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("top-up order: ") + QString::fromUtf8(e.what()));
        // On a conversion error the caller receives a default order, not an exception, and has to
        // tell it apart itself.
        return OrderEntity();
    }
}

// ---- Sell-out limits

QCoro::Task<void> MainController::getCheckGoodsList()
{
    state.checkGoodsMap.set({});
    auto read = goodsSkuSqlService->getPausedList();
    const std::vector<GoodsInfoSkuList> skus = co_await std::move(read);
    QMap<QString, double> map;
    for (const auto& sku : skus) {
        const QString goods = sku.productId.value_or(QString());
        // Limits are stored per SKU but held in state per goods, so the SKUs of one goods are
        // summed: 3 and 5 left give 8. A SKU without a number adds 0.
        map[goods] = Money::add(map.value(goods, 0.0), sku.pauseNumber.value_or(0.0));
    }
    state.checkGoodsMap.set(std::move(map));
}

QCoro::Task<void> MainController::batchUpdateCheckGoods(std::vector<GoodsCartEntity> lines, bool isRefund)
{
    // An empty map means no goods is limited, and the transaction is spared.
    if (state.checkGoodsMap.get().isEmpty())
        co_return;
    // Each remainder is read and written in one transaction, which takes the write lock before
    // it reads: a pushed online order and a sale closing at the same moment each count down from
    // what the other left, so neither oversells a limit. The records go with the rows: a restart
    // never publishes a count that was not stored, nor stores one that is never published.
    SellOutStep step;
    // step is filled inside the commit but applied outside it: if the commit fails, the map in
    // state keeps its old counts.
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) {
            step = sellOutCountsIn(lines, isRefund);
            return step.records;
        },
        QStringLiteral("sell-out counts"));
    if (!ok) {
        LoggerService::log(QStringLiteral("the sell-out counts could not be stored"));
        co_return;
    }
    step.apply();
}

// Counts the lines against the limits inside the caller's open transaction. It writes the SKU
// rows, returns the records to commit with them, and leaves the map in state to step.apply, which
// has to wait until the commit has succeeded.
SellOutStep MainController::sellOutCountsIn(const std::vector<GoodsCartEntity>& lines, bool isRefund)
{
    SellOutStep step;
    const QMap<QString, double> limited = state.checkGoodsMap.get();
    if (limited.isEmpty())
        return step;
    struct Change {
        QString id;
        QString productId;
        double pauseNumber = 0;
    };
    std::vector<Change> changes;
    std::vector<std::pair<QString, double>> counted; // goods and quantity of each line that counted
    GoodsSkuSqlService* skus = goodsSkuSqlService.get();
    for (const GoodsCartEntity& line : lines) {
        if (!limited.contains(line.productId))
            continue;
        // Rows are written after the loop, so a second line of the same SKU must go on from the
        // figure the first one left: with a limit of 10, lines of 2 and 3 give 8, then 5, and one
        // update to 5. Reading the row again would give 7.
        auto earlier = std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.id == line.skuId; });
        std::optional<double> old;
        if (earlier != changes.end()) {
            old = earlier->pauseNumber;
        } else {
            // Only an SKU with a limit counts down (or back up); one without stays unlimited.
            const std::vector<GoodsInfoSkuList> rows = skus->listIn(SqlWhere().eq(QStringLiteral("id"), line.skuId.toStdString()));
            if (!rows.empty())
                old = rows.front().pauseNumber;
        }
        if (!old)
            continue;
        // A sale takes number as it stands. A refund uses the size alone, from refundNumber if
        // number is 0: number -2 gives 2, and number 0 with refundNumber 3 gives 3.
        const double q = !isRefund ? line.number : line.number != 0 ? std::abs(line.number) : std::abs(line.refundNumber);
        const double next = isRefund ? Money::add(*old, q) : Money::sub(*old, q);
        counted.emplace_back(line.productId, q);
        if (earlier != changes.end())
            earlier->pauseNumber = next;
        else
            changes.push_back({line.skuId, line.productId, next});
    }
    for (const Change& c : changes) {
        skus->updateIn(Json{{"pauseNumber", c.pauseNumber}}, SqlWhere().eq(QStringLiteral("id"), c.id.toStdString()));
        step.records.push_back(
            SyncPublish::record(QStringLiteral("productPause"), QStringLiteral("add"), GoodsChanges::pauseAddContent(c.pauseNumber, c.productId, c.id)));
    }
    if (counted.empty())
        return step;
    QPointer<MainController> self(this);
    // Captures copies, since it runs after this function has returned. It applies the quantities,
    // not the written totals, because the map counts per goods and the rows per SKU.
    step.apply = [self, counted, isRefund] {
        if (!self)
            return;
        self->state.checkGoodsMap.update([&](QMap<QString, double>& m) {
            // A refund adds back; a sale stops at 0 in the map, so 1 left and 3 sold show 0.
            for (const auto& [goods, q] : counted)
                m[goods] = isRefund ? Money::add(m.value(goods), q) : std::max(0.0, Money::sub(m.value(goods), q));
        });
    };
    return step;
}
