#pragma once
// "/label-template/list", "标签模板": one card per template of the type (the presets first for
// "paper"), then the tile "自定义模板". "选择" closes the page with the card's template (as JSON
// text) for the caller that awaited it.
#include "service/printer/label_painter.h"
#include <QPixmap>
#include <QWidget>
#include <optional>

class LabelPrintTemplateListController;
class LabelTemplateCard;
class PageSubHeader;
class QLabel;
class QPushButton;
class RatioGrid;
class QVBoxLayout;

class LabelPrintTemplateListPage : public QWidget {
    Q_OBJECT
public:
    explicit LabelPrintTemplateListPage(QWidget* parent = nullptr);
    PageSubHeader* header() const { return m_header; }
    QList<LabelTemplateCard*> cards() const;
    LabelTemplateCard* card(const QString& name) const;
    QPushButton* customTile() const { return m_custom; }
    QLabel* customTileText() const { return m_customText; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    void openEditor(const QString& route, const QVariant& arg);
    LabelPrintTemplateListController* m_controller;
    QPixmap m_background;
    std::optional<LabelValues> m_sample;
    PageSubHeader* m_header;
    QWidget* m_gridHolder;
    QVBoxLayout* m_gridCol;
    RatioGrid* m_grid = nullptr;
    QPushButton* m_custom = nullptr;
    QLabel* m_customText = nullptr;
};
