/*
 * Declares the picker widget and the coroutine that opens it and awaits the choice. The widget
 * keeps only display state; page, filter and ticks belong to the model, and the result leaves
 * through the shared slot, not through a getter.
 */
#pragma once
// The goods picker: top-level categories on the left, a search over the goods' search word,
// pages of 10 SKUs with tick boxes, the count of ticked goods. The ticked goods when confirmed
// (the caller's records among them unchanged), else nothing.
#include "controller/goods/goods_picker_model.h"
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CategoryColumn;
class KvCheckbox;
class NumberPagination;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class GoodsSelectDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<std::vector<GoodsInfoEntity>>>;
    // given holds the goods the model starts from, and out must not be null, since confirming
    // writes through it.
    GoodsSelectDialog(std::vector<GoodsInfoEntity> given, Slot out, QWidget* parent = nullptr);

    // The reference is valid only while the dialog lives, unless something else shares the model.
    GoodsPickerModel& model() { return *m_model; }
    CategoryColumn* categories() const { return m_categories; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* queryButton() const { return m_query; }
    KvCheckbox* pageBox() const { return m_pageBox; }
    QList<KvCheckbox*> rowBoxes() const;
    QList<QWidget*> rowWidgets() const;
    NumberPagination* pager() const { return m_pager; }
    QLabel* footerCount() const { return m_count; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void reload(int page);
    void redrawCategories();
    void redrawRows();
    QString categoryText(const QString& path) const;
    std::shared_ptr<GoodsPickerModel> m_model;
    // Gets its value on confirm only; it has none after a cancel.
    Slot m_out;
    // Category id to name, parents and children together, filled once in the constructor.
    QHash<QString, QString> m_categoryNames;
    // True while this class moves the pager itself, so that the pager's callback does not load a
    // page.
    bool m_settingPages = false;
    CategoryColumn* m_categories = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_query = nullptr;
    KvCheckbox* m_pageBox = nullptr;
    QWidget* m_rowsWidget = nullptr;
    QVBoxLayout* m_rowCol = nullptr;
    NumberPagination* m_pager = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

QCoro::Task<std::optional<std::vector<GoodsInfoEntity>>> goodsSelectDialog(QWidget* context, std::vector<GoodsInfoEntity> given);
