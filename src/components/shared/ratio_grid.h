#pragma once
// Tiles in a fixed number of columns, each as wide as its column and high by a fixed ratio
// (width : height), with equal gaps; the grid is as tall as its rows and does not scroll.
#include <QWidget>

class RatioGrid : public QWidget {
    Q_OBJECT
public:
    RatioGrid(int columns, double ratio, int spacing, QWidget* parent = nullptr);
    void addTile(QWidget* tile);
    QList<QWidget*> tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int tileWidth(int width) const;
    void place();

    int m_columns;
    double m_ratio;
    int m_spacing;
    QList<QWidget*> m_tiles;
};
