#pragma once
// The customer-display window: the page of the order and the advertising, full screen on the
// first screen that is not the primary one, fed by the till over the display channel.
#include <QWidget>

class CustomerDisplayClient;
class SubWindowPage;

class ExampleSubWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExampleSubWindow(qint64 windowId, QWidget* parent = nullptr);
    SubWindowPage* page() const { return m_page; }
    qint64 windowId() const { return m_windowId; }
    // Connects to the till named in this process's environment; the window quits when the
    // till goes away. False when no till is named.
    bool connectToTill();
    // Full screen on the first secondary screen (or where it is when there is none).
    void showOnCustomerScreen();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    qint64 m_windowId;
    SubWindowPage* m_page;
    CustomerDisplayClient* m_client = nullptr;
};
