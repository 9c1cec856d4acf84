#pragma once
// Wraps an anchor: a tap on it opens a floating menu next to it, with a small white arrow
// pointing at it, over a dimmed barrier. Below the anchor when the anchor's lower edge is in the
// upper half of the window, above it otherwise; centred on the anchor or pushed to an edge.
// A tap on the barrier, a route change or hideMenu closes it; showMenu while open does nothing.
#include <QPointer>
#include <QWidget>
#include <functional>

class MessagePopupMenuController;

class MessagePopupMenu : public QWidget {
    Q_OBJECT
public:
    enum class MenuPosition { bottomLeft, bottomCenter, bottomRight, topLeft, topCenter, topRight };
    struct Layout {
        MenuPosition position;
        QPointF content;
        QPointF arrow;   // where the visible arrow is
        bool below;
    };
    static constexpr double arrowSize = 10;

    MessagePopupMenu(QWidget* child, std::function<QWidget*(MessagePopupMenuController*)> menuBuilder, double verticalMargin,
                     MessagePopupMenuController* controller = nullptr, double horizontalMargin = 10.0, QWidget* parent = nullptr);
    ~MessagePopupMenu() override;

    MessagePopupMenuController* controller() const { return m_controller; }
    bool isMenuOpen() const { return m_overlay != nullptr; }
    QWidget* overlay() const { return m_overlay; }
    QWidget* menuContent() const { return m_content; }

    // The placement in a layout area W x H of the anchor (top-left relative to the area).
    static Layout computeLayout(QSizeF area, QPointF anchorTopLeft, QSizeF anchorSize, QSizeF contentSize, QSizeF arrow, double verticalMargin);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sync();
    void open();
    void close();
    void place();
    QWidget* m_child;
    std::function<QWidget*(MessagePopupMenuController*)> m_builder;
    double m_vMargin, m_hMargin;
    MessagePopupMenuController* m_controller;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_arrow;
    bool m_below = true;
};
