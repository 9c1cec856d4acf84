#pragma once
// The editor's palette: "数据属性", one on/off row per data kind (on while the label holds a
// component of the kind; off removes the kind's components), and "其它属性", the tiles "直线"
// and "文字", each tap adding one more.
#include <QMap>
#include <QWidget>

class KvCheckbox;
class LabelTemplateEditorController;
class QPushButton;
class QToolButton;

class ComponentPalette : public QWidget {
    Q_OBJECT
public:
    // The data kinds in the order of their rows.
    static const QStringList& dataKinds();
    explicit ComponentPalette(LabelTemplateEditorController* controller, QWidget* parent = nullptr);
    KvCheckbox* box(const QString& kind) const { return m_boxes.value(kind); }
    QPushButton* rowLabel(const QString& kind) const { return m_labels.value(kind); }
    QToolButton* lineTile() const { return m_line; }
    QToolButton* textTile() const { return m_text; }

private:
    void refresh();
    void toggle(const QString& kind, bool on);
    LabelTemplateEditorController* m_controller;
    QMap<QString, KvCheckbox*> m_boxes;
    QMap<QString, QPushButton*> m_labels;
    QToolButton* m_line = nullptr;
    QToolButton* m_text = nullptr;
};
