#pragma once
// "新建商品" for a scanned code the catalogue lacks: name, retail price (with the goods library's
// suggestion), bar code, cost price, unit and category, saved through MainController::saveGoods.
// Only a scanner's burst or typing into the bar-code field fills the bar code; a scanned code is
// looked up in the goods library again. Backspace or Delete while no field is typed in takes its
// last character; an Enter with no code empties it ("条码不能为空").
#include "controller/goods/quick_goods_entry.h"
#include "model/goods_info_entity.h"
#include "service/keyboard_service.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class MainController;
class QComboBox;
class QLineEdit;
class QPushButton;

class AddGoodsDialog : public QWidget {
    Q_OBJECT
public:
    AddGoodsDialog(std::optional<GoodsInfoEntity> library, QWidget* parent = nullptr);
    ~AddGoodsDialog() override;

    QLineEdit* field(const QString& name) const; // "name", "salePrice", "barCode", "costPrice"
    QPushButton* kindButton(bool weighed) const { return weighed ? m_weighed : m_normal; }
    QPushButton* suggestionChip() const { return m_chip; }
    QComboBox* unitChooser() const { return m_unit; }
    QComboBox* categoryChooser() const { return m_category; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* saveAndNextButton() const { return m_saveNext; }
    QString unitName() const { return m_unitName; }
    QString categoryId() const { return m_categoryId; }
    bool weighed() const { return m_isWeighed; }

    // One key of the hardware keyboard while the dialog is open.
    void onKey(const KeyEvent& e);
    QCoro::Task<bool> saveGoods();

private:
    void fillFrom(const GoodsInfoEntity& library);
    void setWeighed(bool on);
    void refreshUnits();
    void refreshCategories();
    QCoro::Task<void> lookUp(QString code);
    QCoro::Task<void> save(bool next);
    MainController* m_main;
    QuickGoodsEntry m_entry;
    KeyboardService::Handler m_previousHandler;
    bool m_isWeighed = false;
    bool m_saving = false;
    QString m_unitName;
    QString m_categoryId;
    double m_suggested = 0;
    QLineEdit *m_name, *m_price, *m_barCode, *m_cost;
    QPushButton *m_normal, *m_weighed, *m_chip, *m_save, *m_saveNext;
    QComboBox *m_unit, *m_category;
};

QCoro::Task<void> addGoodsDialog(QWidget* context, std::optional<GoodsInfoEntity> library);
