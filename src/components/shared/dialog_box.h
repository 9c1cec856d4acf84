#pragma once
// The white box of a dialog: rounded corners, fixed width, as tall as its content unless a
// height is given. The shared dialogs put their rows into its layout.
#include <QColor>
#include <QWidget>

class QVBoxLayout;

class DialogBox : public QWidget {
    Q_OBJECT
public:
    DialogBox(double width, double height = -1, double radius = -1, QColor fill = Qt::white, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* m_body;
    double m_radius;
    QColor m_fill;
};
