#pragma once
// "/clerk/login": the brand panel at the left; at the right the mode link and the window
// buttons, and either the account form or, after the account check, the clerk's shops.
#include "components/shared/headers/header_sources.h"
#include <QWidget>

class ClerkLoginController;
class FormTextField;
class QCompleter;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QToolButton;
class QVBoxLayout;

class ClerkLoginPage : public QWidget {
    Q_OBJECT
public:
    explicit ClerkLoginPage(QWidget* parent = nullptr, HeaderSources sources = HeaderSources::current());
    ClerkLoginController* controller() const { return m_controller; }

    FormTextField* accountField() const { return m_account; }
    FormTextField* passwordField() const { return m_password; }
    QStackedWidget* views() const { return m_views; }
    bool shopListShown() const;
    // The shop cards in the order of the list.
    QList<QWidget*> shopCards() const;
    QCompleter* accountCompleter() const { return m_completer; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void refreshMode();
    void rebuildShops();
    QWidget* buildBrandPanel();
    QWidget* buildForm();
    QWidget* buildShopList();

    ClerkLoginController* m_controller;
    HeaderSources m_sources;
    FormTextField* m_account = nullptr;
    FormTextField* m_password = nullptr;
    QToolButton* m_eye = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_offlineLogin = nullptr;
    QPushButton* m_toOffline = nullptr;
    QPushButton* m_toOnline = nullptr;
    QStackedWidget* m_views = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestions = nullptr;
};
