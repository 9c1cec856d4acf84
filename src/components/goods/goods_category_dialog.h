#pragma once
// "新建分类" and "编辑分类": a category's name and sort number; a new one also its parent
// (none: a top-level category), where it shows ("收银台", "小程序") and its state ("停用" or
// "启用", at first "启用"). The category's map goes to the caller's onConfirm, which stores it and
// says whether the dialog closes.
#include "common/json.h"
#include "model/goods_category_info_entity.h"
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class CheckSelectBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class GoodsCategoryDialog : public QWidget {
    Q_OBJECT
public:
    using OnConfirm = std::function<QCoro::Task<bool>(Json)>;
    // A new category under one of parents (preselected: its id), or, with editing, that category.
    GoodsCategoryDialog(std::vector<GoodsCategoryInfoEntity> parents, QString preselected, std::optional<GoodsCategoryInfoEntity> editing,
                        OnConfirm onConfirm, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* sortField() const { return m_sort; }
    QComboBox* parentChooser() const { return m_parent; }
    // The grey mark after the chosen parent's name (shown only while one is chosen).
    QToolButton* clearParentMark() const { return m_clearParent; }
    QPushButton* confirmButton() const { return m_confirm; }
    // The map confirm would hand over (a fresh id for a new category each time), or nothing.
    std::optional<Json> categoryMap() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<void> confirm();
    void placeClearMark();
    std::vector<GoodsCategoryInfoEntity> m_parents;
    std::optional<GoodsCategoryInfoEntity> m_editing;
    OnConfirm m_onConfirm;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_sort = nullptr;
    QComboBox* m_parent = nullptr;
    QToolButton* m_clearParent = nullptr;
    CheckSelectBox* m_cash = nullptr;
    CheckSelectBox* m_mall = nullptr;
    int m_status = 1;
    QPushButton* m_confirm = nullptr;
};

QCoro::Task<void> addGoodsCategoryDialog(QWidget* context, std::vector<GoodsCategoryInfoEntity> parents, GoodsCategoryDialog::OnConfirm onConfirm,
                                         QString preselectedParentId = QString());
QCoro::Task<void> editGoodsCategoryDialog(QWidget* context, GoodsCategoryInfoEntity category, GoodsCategoryDialog::OnConfirm onConfirm);
