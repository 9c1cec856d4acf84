#pragma once
// The header bar of the shared dialogs: dark bar with rounded top corners, the title in white at
// the left and a white close mark at the right.
#include <QWidget>

class QLabel;
class QToolButton;

class DialogHeaderBar : public QWidget {
    Q_OBJECT
public:
    DialogHeaderBar(const QString& title, double titleSize, double closeSize, double height, QWidget* parent = nullptr,
                    QColor textColor = Qt::white);
    QToolButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }
    const QString& title() const { return m_fullTitle; }
    void setTitle(const QString& title);
    // The bar's dark fill with rounded top corners, painted on w (the goods dialogs' header too).
    static void paintBar(QWidget* w);

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QLabel* m_title;
    QToolButton* m_close;
    QString m_fullTitle;
};
