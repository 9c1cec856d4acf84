#pragma once
// A column of top-level categories: "全部" on top, the names in a list that scrolls (also by
// dragging), and two arrows that move the list down and up by a fixed step. The owner gives the
// categories and the chosen id and hears the taps; the column keeps no choice of its own.
#include "model/goods_category_info_entity.h"
#include "components/shared/rounded_panel.h"
#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class CategoryColumn : public RoundedPanel {
    Q_OBJECT
public:
    // A tap on "全部" hands an empty category.
    using OnChoose = std::function<void(const GoodsCategoryInfoEntity&)>;
    CategoryColumn(int width, OnChoose onChoose, QWidget* parent = nullptr);

    void setCategories(const std::vector<GoodsCategoryInfoEntity>& list, const QString& chosenId);

    QScrollArea* list() const { return m_categories; }
    QPushButton* allButton() const { return m_all; }
    QToolButton* downButton() const { return m_down; }
    QToolButton* upButton() const { return m_up; }
    QList<QPushButton*> rows() const;

private:
    OnChoose m_onChoose;
    int m_width;
    QScrollArea* m_categories = nullptr;
    QWidget* m_listWidget = nullptr;
    QVBoxLayout* m_col = nullptr;
    QPushButton* m_all = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_up = nullptr;
};
