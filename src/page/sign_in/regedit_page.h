#pragma once
// "/regedit": the shop sign-up. The logo panel fills the left half; the form stands at the right
// under the title "注册".
#include <QWidget>

class RegeditController;
class FormTextField;
class QPushButton;

class RegeditPage : public QWidget {
    Q_OBJECT
public:
    explicit RegeditPage(QWidget* parent = nullptr);
    RegeditController* controller() const { return m_controller; }
    // By name: "shopName", "telephone", "code", "password", "rePassword".
    FormTextField* field(const QString& name) const;
    QPushButton* codeButton() const { return m_codeButton; }
    // The business-type switch (its four positions in AppVerType order).
    QWidget* typeToggle() const { return m_toggle; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void refreshCodeButton();
    void refreshEyes();
    RegeditController* m_controller;
    QPushButton* m_codeButton = nullptr;
    QWidget* m_toggle = nullptr;
    QList<class QToolButton*> m_eyes;
};
