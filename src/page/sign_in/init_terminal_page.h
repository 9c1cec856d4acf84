#pragma once
// "/init-terminal": over the chosen background picture, a white card at the left that names
// this PC as a terminal of the shop and offers the seven background pictures.
#include <QPixmap>
#include <QWidget>

class InitTerminalController;
class FormTextField;
class QLabel;
class QPushButton;

class InitTerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit InitTerminalPage(QWidget* parent = nullptr);
    InitTerminalController* controller() const { return m_controller; }
    FormTextField* nameField() const { return m_name; }
    QLabel* shopLine() const { return m_shopLine; }
    // The picture tabs, first to seventh.
    QList<QWidget*> bgTabs() const { return m_tabs; }
    // Resource path of a picture asset ("assets/images/bg1.jpg" -> ":/images/bg1.jpg").
    static QString assetResource(const QString& asset);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void refreshBg();
    InitTerminalController* m_controller;
    FormTextField* m_name = nullptr;
    QLabel* m_shopLine = nullptr;
    QList<QWidget*> m_tabs;
    QPixmap m_background;
};
