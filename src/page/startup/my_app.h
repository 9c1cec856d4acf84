#pragma once
// The application root: theme, fonts, the route table with its navigator, the window with the
// busy/toast overlay, and the pointer hook that tells the cashier controller about activity.
#include <QObject>
#include <memory>

class MainWindow;
class Navigator;

class MyApp : public QObject {
    Q_OBJECT
public:
    explicit MyApp(const QString& firstRoute, QObject* parent = nullptr);
    ~MyApp() override;
    // Builds everything and shows the first route; fullScreen off for tests and screenshots.
    void run(bool fullScreen = true);
    MainWindow* window() const { return m_window.get(); }
    Navigator* navigator() const { return m_nav; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_first;
    Navigator* m_nav = nullptr;
    std::unique_ptr<MainWindow> m_window;
};
