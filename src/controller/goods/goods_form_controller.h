#pragma once
// What the add-goods and edit-goods pages share: the category and unit choosers, the code
// generators, a unit or category made on the spot, and the save (checked once, stored with its
// record, then the catalogue page and the selling screen follow). The two routes' controllers
// differ only in how the form is filled and how the goods are stored.
#include "common/controller.h"
#include "controller/goods/goods_form_check.h"
#include "state/goods/goods_form_state.h"
#include <optional>
#include <qcoro/qcorotask.h>

class GoodsFormController : public Controller {
    Q_OBJECT
public:
    enum class Mode { add, edit };
    // How long the add form waits after its write before it tells the result.
    static constexpr qint64 kAddedWaitMs = 2000;
    GoodsFormState state;

    virtual Mode mode() const = 0;
    void onInit() override;
    // The loading of onInit; a test awaits it.
    QCoro::Task<void> load();

    QCoro::Task<void> getAllList();
    QCoro::Task<void> getUnitAllList();
    QCoro::Task<QString> createNewBarCode();
    // "生成" beside the bar code: the weighed goods' code, else a time-based one.
    QCoro::Task<void> generateBarCode();
    void generateSpuCode();
    // The type switch: "weight" always draws a new weighed-goods code.
    QCoro::Task<void> setType(QString typeEnum);
    void chooseCategory(const QString& id);

    // A unit or a category from its dialog; true when stored (the dialog then closes).
    QCoro::Task<bool> addGoodsUnit(Json map);
    QCoro::Task<bool> addGoodsCategory(Json map);

    // Checks and stores the form; true when stored (the page has closed).
    QCoro::Task<bool> saveGoods();

    GoodsFormFields fields() const;
    // The shop's id, from the stored shop record.
    static QString shopId();

protected:
    virtual QCoro::Task<void> fillForm() { co_return; }
    // The goods of the form, built on top of the goods being edited.
    virtual GoodsInfoEntity buildGoods() const;
    virtual std::optional<GoodsInfoEntity> store(GoodsInfoEntity goods) = 0;
};
