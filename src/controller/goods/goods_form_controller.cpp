/*
 * Runs a goods form from opening to save. On opening, the subclass fills the form, then the
 * category and unit choosers are read. Saving turns the form state into text fields for the check,
 * then into a goods entity that the subclass stores, and afterwards the goods list and the selling
 * screen are refreshed before the page goes back. The page may be closed during any wait, so a
 * QPointer to the controller is tested before its state is used again in load and saveGoods.
 */
#include "controller/goods/goods_form_controller.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_codes.h"
#include "controller/goods/goods_list_controller.h"
#include "model/unit_info_entity.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/unit_sql_service.h"
#include "utils/async_utils.h"
#include "utils/pinyin_initials.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

void GoodsFormController::onInit() { spawn(load(), "goods form"); }

QCoro::Task<void> GoodsFormController::load()
{
    // fillForm must finish before getAllList, which reads goodsInfo.categoryId to preselect the
    // category. The loaded flag is set last, when the form and both choosers are ready.
    QPointer<GoodsFormController> self(this);
    ToastUtils::showLoading();
    auto fill = fillForm();
    co_await std::move(fill);
    if (!self)
        co_return;
    auto categories = getAllList();
    co_await std::move(categories);
    if (!self)
        co_return;
    auto units = getUnitAllList();
    co_await std::move(units);
    ToastUtils::dismiss();
    if (self)
        state.loaded.set(true);
}

QString GoodsFormController::shopId()
{
    const std::optional<Json> shop = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo);
    const Json id = shop ? shop->value("id", Json()) : Json();
    // Only a JSON string counts as an id; a missing shop record or an id of another type gives an
    // empty string.
    return id.is_string() ? toQ(id.get<std::string>()) : QString();
}

QCoro::Task<void> GoodsFormController::getAllList()
{
    GoodsCategorySqlService sql;
    auto read = sql.getAllList();
    std::vector<GoodsCategoryInfoEntity> all = co_await std::move(read);
    // Holds pointers into the vector all, so the chooser entries are built from it before all is
    // moved into the state.
    QMap<QString, std::vector<const GoodsCategoryInfoEntity*>> children;
    for (const GoodsCategoryInfoEntity& c : all)
        if (!c.pid.isEmpty())
            children[c.pid].push_back(&c);
    std::vector<ChooserEntry> items;
    const QString goodsCategory = state.goodsInfo.categoryId;
    for (const GoodsCategoryInfoEntity& c : all) {
        // The stored goods' category is chosen again (the last match wins).
        if (!goodsCategory.isEmpty() && (c.id == goodsCategory || c.tree == goodsCategory))
            state.selectCategory.set(c);
        if (!c.pid.isEmpty())
            continue;
        // Each root is followed directly by its children, which are marked with dashes and an
        // indent of 24. Only these two levels are listed: a category whose parent is not a root
        // gets no entry.
        items.push_back({c.id, c.name, 0});
        for (const GoodsCategoryInfoEntity* child : children.value(c.id))
            items.push_back({child->id, QStringLiteral("---") + child->name, 24});
    }
    state.categoryList = std::move(all);
    state.categoryItems.set(std::move(items));
}

QCoro::Task<void> GoodsFormController::getUnitAllList()
{
    UnitSqlService sql;
    auto read = sql.getAllList();
    const std::vector<UnitInfoEntity> units = co_await std::move(read);
    std::vector<ChooserEntry> items;
    // The name serves as both key and label, because goods store their unit by name; a unit
    // without a name becomes an empty entry.
    for (const UnitInfoEntity& u : units)
        items.push_back({u.name.value_or(QString()), u.name.value_or(QString()), 0});
    state.unitItems.set(std::move(items));
}

QCoro::Task<QString> GoodsFormController::createNewBarCode() { return GoodsCodes::weighedBarCode(); }

QCoro::Task<void> GoodsFormController::generateBarCode()
{
    // A time-based code is set at once. The weighed code needs database lookups, so the page may
    // have closed by the time it arrives; if no free code was found, the field becomes empty and
    // the save check reports the form as incomplete.
    if (state.typeEnum.get() != QLatin1String("weight")) {
        state.barCode.set(GoodsCodes::timeBarCode());
        co_return;
    }
    QPointer<GoodsFormController> self(this);
    auto draw = createNewBarCode();
    const QString code = co_await std::move(draw);
    if (self)
        state.barCode.set(code);
}

void GoodsFormController::generateSpuCode() { state.spuCode.set(GoodsCodes::spuCode()); }

QCoro::Task<void> GoodsFormController::setType(QString typeEnum)
{
    state.typeEnum.set(typeEnum);
    // Switching to another type leaves the present bar code as it is.
    if (typeEnum == QLatin1String("weight")) {
        auto code = generateBarCode();
        co_await std::move(code);
    }
}

void GoodsFormController::chooseCategory(const QString& id)
{
    // An unknown id leaves the earlier choice in place.
    for (const GoodsCategoryInfoEntity& c : state.categoryList)
        if (c.id == id) {
            state.selectCategory.set(c);
            return;
        }
}

QCoro::Task<bool> GoodsFormController::addGoodsUnit(Json map)
{
    QPointer<GoodsFormController> self(this);
    UnitInfoEntity unit = UnitInfoEntity::fromJson(map);
    const QString name = GoodsFormCheck::clean(unit.name.value_or(QString()));
    if (name.isEmpty())
        co_return false;
    // The cleaned name replaces the typed one before the duplicate query, so the comparison and
    // the stored row use the same text.
    unit.name = name;
    UnitSqlService sql;
    auto same = sql.getAllList(SqlWhere().eq(QStringLiteral("name"), toStd(name)));
    if (!(co_await std::move(same)).empty()) {
        ToastUtils::toastInfo(QStringLiteral("单位名称重复"));
        co_return false;
    }
    auto add = sql.add(unit);
    if (!co_await std::move(add))
        co_return false;
    // The unit is already stored here, so the answer is true even when the page has closed; only
    // the chooser reload and the toast are skipped.
    if (!self)
        co_return true;
    auto reload = getUnitAllList();
    co_await std::move(reload);
    ToastUtils::toastSuccess(QStringLiteral("添加成功"));
    co_return true;
}

QCoro::Task<bool> GoodsFormController::addGoodsCategory(Json map)
{
    QPointer<GoodsFormController> self(this);
    auto add = GoodsListController::addCategoryFromDialog(std::move(map));
    const bool added = co_await std::move(add);
    // A failed add returns false, and a closed page returns true without reloading the chooser.
    if (!added || !self)
        co_return added;
    auto reload = getAllList();
    co_await std::move(reload);
    co_return true;
}

GoodsFormFields GoodsFormController::fields() const
{
    const GoodsCategoryInfoEntity& c = state.selectCategory.get();
    // A child is written as its parent's id, a point and its own id: category 7 under 3 gives
    // "3.7", while root 3 gives "3". With nothing chosen the result is empty, which fieldFault
    // refuses.
    return GoodsFormFields{state.spuCode.get(),
                           state.name.get(),
                           c.pid.isEmpty() ? c.id : c.pid + QLatin1Char('.') + c.id,
                           state.unitName.get(),
                           state.barCode.get(),
                           state.salePrice.get(),
                           state.memberPrice.get(),
                           state.costPrice.get(),
                           state.packFee.get(),
                           // The stock of goods being edited is the backend's, never typed here.
                           mode() == Mode::add ? state.stock.get() : QString(),
                           state.sort.get()};
}

GoodsInfoEntity GoodsFormController::buildGoods() const
{
    const GoodsFormFields f = fields();
    // Starting from a copy keeps what the form does not set, such as the goods id and any SKUs
    // after the first.
    GoodsInfoEntity g = state.goodsInfo;
    g.spuCode = f.spuCode;
    g.name = GoodsFormCheck::clean(f.name);
    g.categoryId = f.categoryId;
    g.typeEnum = state.typeEnum.get();
    g.unitName = f.unitName;
    g.enableLabel = state.enableLabel.get() ? 1 : 0;
    g.isStock = state.isStock.get() ? 1 : 0;
    // Empty text converts to 0.
    g.sort = state.sort.get().trimmed().toLongLong();
    g.packFee = GoodsFormCheck::price(f.packFee).value_or(0.0);
    g.isShowMall = state.isShowMall.get() ? 1 : 0;
    g.isShowCash = state.isShowCash.get() ? 1 : 0;
    g.status = state.status.get() ? 1 : 0;
    // Needs the cleaned name and the article number set above; the parts are joined as name,
    // initials and article number, separated by "|".
    g.searchWord = g.name + QLatin1Char('|') + PinyinInitials::of(g.name) + QLatin1Char('|') + g.spuCode;
    // The form edits only the first SKU, so new goods without one are given a blank SKU to fill.
    if (g.skuList.empty())
        g.skuList.emplace_back();
    GoodsInfoSkuList& sku = g.skuList.front();
    sku.barCode = GoodsFormCheck::clean(f.barCode);
    sku.costPrice = GoodsFormCheck::price(f.costPrice).value_or(0.0);
    sku.salePrice = GoodsFormCheck::price(f.salePrice).value_or(0.0);
    // An empty member price stays absent, whereas an empty cost price or packing fee is stored as
    // 0.
    sku.memberPrice = f.memberPrice.trimmed().isEmpty() ? std::nullopt : GoodsFormCheck::price(f.memberPrice);
    g.lowPrice = sku.salePrice.value_or(0.0);
    return g;
}

QCoro::Task<bool> GoodsFormController::saveGoods()
{
    // One save at a time: the button stays disabled until this one ends.
    if (state.saving.get())
        co_return false;
    // Set before the first co_await, so a second call made during the check or the write returns
    // at once. Each path that leaves the page open must clear it again, or the form could not be
    // saved any more.
    state.saving.set(true);
    QPointer<GoodsFormController> self(this);
    ToastUtils::showLoading();
    // When editing, the goods' own id is passed so that its unchanged bar code is not reported as
    // a duplicate.
    auto check = GoodsFormCheck::fault(fields(), mode() == Mode::edit ? state.goodsInfo.id : QString());
    const QString fault = co_await std::move(check);
    if (!self)
        co_return false;
    if (!fault.isEmpty()) {
        ToastUtils::dismiss();
        ToastUtils::toastInfo(fault);
        state.saving.set(false);
        co_return false;
    }
    // The write has finished when store returns; what follows only reports the result and
    // refreshes screens.
    const std::optional<GoodsInfoEntity> stored = store(buildGoods());
    if (mode() == Mode::add) {
        // New goods keep the spinner up a while after the write before the result shows.
        auto pause = Clock::current().sleep(kAddedWaitMs);
        co_await std::move(pause);
        // Closing the page during the wait does not undo the write, so the caller still gets its
        // real result.
        if (!self)
            co_return stored.has_value();
    }
    ToastUtils::dismiss();
    if (!stored) {
        ToastUtils::toastInfo(QStringLiteral("更新失败"));
        state.saving.set(false);
        co_return false;
    }
    state.goodsInfo = *stored;
    ToastUtils::toastInfo(QStringLiteral("更新成功"));
    // This refresh and the next work on other controllers and on the local copy in stored, so they
    // run even if this page has closed meanwhile. Either controller may be absent and is then
    // skipped.
    if (auto* list = Registry::instance().find<GoodsListController>()) {
        auto reload = list->reloadAll();
        co_await std::move(reload);
    }
    if (MainController* main = MainController::find()) {
        auto refresh = main->refreshGoodsInfo(stored->id);
        co_await std::move(refresh);
    }
    // The page goes back only after both refreshes have ended.
    if (self) {
        state.saving.set(false);
        if (Navigator* nav = Navigator::find())
            nav->back();
    }
    co_return true;
}
