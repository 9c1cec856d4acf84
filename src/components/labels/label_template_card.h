#pragma once
// A card of the template list: the name, the template drawn with the sample data (drawn once,
// shown at 0.7 from its top-left corner, clipped to the white panel) and its buttons: "复制" and
// "选择" for a preset, "删除", "编辑" and "选择" for the shop's own.
#include "model/label_print_template_config_entity.h"
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

class LabelTemplateCard : public QWidget {
    Q_OBJECT
public:
    LabelTemplateCard(const LabelPrintTemplateConfigEntity& tpl, bool preset, QImage picture, QWidget* parent = nullptr);
    const LabelPrintTemplateConfigEntity& templateConfig() const { return m_tpl; }
    QString nameText() const;
    // "copy", "choose", "delete", "edit"; null when the card has none.
    QPushButton* button(const QString& name) const;
    QWidget* previewArea() const { return m_preview; }

Q_SIGNALS:
    void copyClicked();
    void chooseClicked();
    void deleteClicked();
    void editClicked();

private:
    LabelPrintTemplateConfigEntity m_tpl;
    QLabel* m_name;
    QWidget* m_preview;
};
