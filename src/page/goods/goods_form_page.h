#pragma once
// "/goods/add" ("商品添加") and "/goods/edit" ("商品编辑"): a header with back, title and "保存"
// over the goods form, which is built once the route's form controller has filled it.
#include <QWidget>

class GoodsFormController;
class GoodsFormWidget;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

class GoodsFormPage : public QWidget {
    Q_OBJECT
public:
    explicit GoodsFormPage(QWidget* parent = nullptr);

    GoodsFormController* controller() const { return m_controller; }
    // Null until the form is filled.
    GoodsFormWidget* form() const { return m_form; }
    QLabel* title() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    QPushButton* saveButton() const { return m_save; }
    QScrollArea* scroll() const { return m_scroll; }

private:
    void buildForm();
    GoodsFormController* m_controller;
    GoodsFormWidget* m_form = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_back = nullptr;
    QPushButton* m_save = nullptr;
    QScrollArea* m_scroll = nullptr;
};
