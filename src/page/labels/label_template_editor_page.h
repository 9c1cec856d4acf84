#pragma once
// The template editor, one layout for "/label-template/add" and "/label-template/edit": the
// app bar (LabelGeometry::kAppBarHeight high, not scaled) (back at once, nothing stored), the canvas at the window's left edge with
// its toolbar under it, and the 800-unit settings column (name, paper size, gap, palette,
// "预览" and "保存"); the property drawer comes in from the right.
#include <QWidget>

class ComponentPalette;
class ComponentPropertyDrawer;
class LabelEditorCanvas;
class LabelTemplateEditorController;
class PaperSizePanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class LabelTemplateEditorPage : public QWidget {
    Q_OBJECT
public:
    // The toolbar's buttons in their order.
    static const QStringList& toolNames(); // moveLeft moveRight moveUp moveDown larger smaller edit delete

    LabelTemplateEditorController* controller() const { return m_controller; }
    QString titleText() const;
    QToolButton* backButton() const { return m_back; }
    LabelEditorCanvas* canvas() const { return m_canvas; }
    QToolButton* tool(const QString& name) const;
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* gapField() const { return m_gap; }
    PaperSizePanel* paperPanel() const { return m_paper; }
    ComponentPalette* palette() const { return m_palette; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* saveButton() const { return m_save; }
    ComponentPropertyDrawer* drawer() const { return m_drawer; }

protected:
    LabelTemplateEditorPage(LabelTemplateEditorController* controller, QWidget* parent);
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* buildAppBar();
    QWidget* buildEditingArea();
    QWidget* buildSettings();
    void refreshTexts();
    void preview();
    LabelTemplateEditorController* m_controller;
    QLabel* m_title = nullptr;
    QToolButton* m_back = nullptr;
    LabelEditorCanvas* m_canvas = nullptr;
    QList<QToolButton*> m_tools;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_gap = nullptr;
    PaperSizePanel* m_paper = nullptr;
    ComponentPalette* m_palette = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_save = nullptr;
    ComponentPropertyDrawer* m_drawer = nullptr;
};
