#pragma once
// The category picker: the shown top-level categories, each with "全部" and its shown children,
// over the choice of a CategoryPickerModel. The chosen categories when confirmed, else nothing.
#include "controller/goods/category_picker_model.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

class SelectCategoryDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<std::vector<GoodsCategoryInfoEntity>>>;
    SelectCategoryDialog(std::vector<GoodsCategoryInfoEntity> given, Slot out, QWidget* parent = nullptr);

    CategoryPickerModel& model() { return m_model; }
    // The buttons of a top-level category: "全部" first, then its children.
    QList<QPushButton*> buttonsOf(const QString& parentId) const;
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void redraw();
    void confirm();
    CategoryPickerModel m_model;
    Slot m_out;
    std::vector<GoodsCategoryInfoEntity> m_parents; // copied at opening
    QWidget* m_blocks = nullptr;
    QVBoxLayout* m_blockCol = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

QCoro::Task<std::optional<std::vector<GoodsCategoryInfoEntity>>> selectCategoryDialog(QWidget* context,
                                                                                      std::vector<GoodsCategoryInfoEntity> given);
