#pragma once
// The paper size of a template: "预设规格" (four preset sizes) or "自定义规格" (width and height
// typed, up to three digits each), in whole millimetres. The canvas follows every change.
#include <QWidget>

class LabelTemplateEditorController;
class QComboBox;
class QLineEdit;
class QPushButton;

class PaperSizePanel : public QWidget {
    Q_OBJECT
public:
    explicit PaperSizePanel(LabelTemplateEditorController* controller, QWidget* parent = nullptr);
    QPushButton* presetButton() const { return m_presetMode; }
    QPushButton* customButton() const { return m_customMode; }
    QComboBox* presetList() const { return m_presets; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QWidget* presetRow() const { return m_presetRow; }
    QWidget* customRow() const { return m_customRow; }

private:
    void refresh();
    LabelTemplateEditorController* m_controller;
    QPushButton* m_presetMode;
    QPushButton* m_customMode;
    QWidget* m_presetRow;
    QWidget* m_customRow;
    QComboBox* m_presets;
    QLineEdit* m_width;
    QLineEdit* m_height;
};
