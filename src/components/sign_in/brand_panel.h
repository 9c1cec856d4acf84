#pragma once
// The brand panel of the sign-in screens: the primary colour with, centred, the program logo,
// its title and (when given) a line under it. Also the logo as a picture for other places.
#include <QPixmap>
#include <QWidget>

class QLabel;

class BrandPanel : public QWidget {
    Q_OBJECT
public:
    // showLogo false: the plain panel of the merchant login.
    BrandPanel(bool showLogo, QWidget* parent = nullptr);
    // Adds a widget under the title (the version text).
    void addLine(QWidget* w);
    static QPixmap logo(int size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class QVBoxLayout* m_col;
};
