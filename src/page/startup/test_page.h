#pragma once
#include <QWidget>

// A bare page for trying the shell: a grey box on the page background.
class TestPage : public QWidget {
    Q_OBJECT
public:
    explicit TestPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
