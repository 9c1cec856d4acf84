#pragma once
// A clerk as a tile of the clerk choices: the name on one line (cut with an ellipsis) over the
// staff code; a chosen tile has a border and a corner check mark in the primary colour.
#include "model/sales_clerk_entity.h"
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;

class SalesClerkTile : public QWidget {
    Q_OBJECT
public:
    explicit SalesClerkTile(SalesClerkEntity clerk, QWidget* parent = nullptr);
    const SalesClerkEntity& clerk() const { return m_clerk; }
    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }

    // The clerks as tiles, three to a row, in a list that scrolls by dragging; tiles lists them.
    static QScrollArea* grid(const std::vector<SalesClerkEntity>& clerks, std::vector<SalesClerkTile*>& tiles, QWidget* parent);
    // The footer of the clerk choices: "取消" and "确认".
    static QWidget* footer(QPushButton*& cancel, QPushButton*& confirm, QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    SalesClerkEntity m_clerk;
    bool m_chosen = false;
};
