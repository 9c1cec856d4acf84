#pragma once
// The dark band on top of the goods dialogs: the goods' picture, up to three white lines beside
// it (name, bar code, price) and the close mark at the right.
#include <QWidget>

class QLabel;
class QToolButton;

class GoodsDialogHeader : public QWidget {
    Q_OBJECT
public:
    GoodsDialogHeader(const QString& coverImg, double pictureSide, QWidget* parent = nullptr);
    QLabel* line(int i) const { return m_lines[i]; }
    void setLine(int i, const QString& text);
    // A line with marked-up parts (the red add-on price); the caller escapes what it inserts.
    void setHtmlLine(int i, const QString& html);
    QString lineText(int i) const;
    QToolButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* m_lines[3];
    QToolButton* m_close;
};
