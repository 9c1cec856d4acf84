#pragma once
// The form of a goods item, for adding and for editing (mode): type, name, category, unit,
// prices, stock, bar code, sort, pack fee, article number, label printing and sale channels.
// Every value is the form controller's state; the widget writes what is typed into it and calls
// the controller for the generators, the choosers and the new unit or category.
#include "controller/goods/goods_form_controller.h"
#include <QWidget>

class AnimatedToggle;
class CheckSelectBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class GoodsFormWidget : public QWidget {
    Q_OBJECT
public:
    GoodsFormWidget(GoodsFormController* controller, QWidget* parent = nullptr);

    QLineEdit* field(const QString& name) const;
    CheckSelectBox* typeBox(const QString& typeEnum) const;
    CheckSelectBox* channelBox(const QString& name) const; // "cash", "mall"
    QComboBox* categoryChooser() const { return m_category; }
    QComboBox* unitChooser() const { return m_unit; }
    QPushButton* newCategoryButton() const { return m_newCategory; }
    QPushButton* newUnitButton() const { return m_newUnit; }
    QPushButton* barCodeButton() const { return m_barCodeButton; }
    QPushButton* spuCodeButton() const { return m_spuCodeButton; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLineEdit* lineField(const QString& name, Observable<QString>& text, const QString& hint, bool digitsOnly);
    void refreshChoosers();
    void refreshSwitches();
    GoodsFormController* m_controller;
    bool m_edit;
    QMap<QString, QLineEdit*> m_fields;
    CheckSelectBox* m_normal = nullptr;
    CheckSelectBox* m_weight = nullptr;
    CheckSelectBox* m_cash = nullptr;
    CheckSelectBox* m_mall = nullptr;
    AnimatedToggle* m_stockToggle = nullptr;
    AnimatedToggle* m_labelToggle = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_unit = nullptr;
    QPushButton* m_newCategory = nullptr;
    QPushButton* m_newUnit = nullptr;
    QPushButton* m_barCodeButton = nullptr;
    QPushButton* m_spuCodeButton = nullptr;
};
