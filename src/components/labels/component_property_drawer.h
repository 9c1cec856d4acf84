#pragma once
// The end drawer of the template editor: the current component's text, font size, alignment
// and print switch, on a copy that "确认" puts back into the list and "取消" (or a tap beside
// the drawer) drops. It covers its page, the panel 800 design pixels wide at the right.
#include <QWidget>

class LabelTemplateEditorController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ComponentPropertyDrawer : public QWidget {
    Q_OBJECT
public:
    ComponentPropertyDrawer(LabelTemplateEditorController* controller, QWidget* page);
    // Opens on a copy of the current component; false (and stays closed) when there is none.
    bool open();
    void dismiss();
    bool isOpen() const { return isVisible(); }
    QWidget* panel() const { return m_panel; }
    QLabel* title() const { return m_title; }
    QLineEdit* textField() const { return m_text; }
    QComboBox* sizeChooser() const { return m_size; }
    QComboBox* alignChooser() const { return m_align; }
    QComboBox* printChooser() const { return m_print; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    void place();
    LabelTemplateEditorController* m_controller;
    QWidget* m_panel;
    QLabel* m_title;
    QLineEdit* m_text;
    QComboBox* m_size;
    QComboBox* m_align;
    QComboBox* m_print;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
