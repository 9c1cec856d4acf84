#pragma once
// The blocking notice that the connection to the server was lost. Neither a tap beside it nor
// Escape closes it; only "确认". The caller's flag is true from the call until "确认", so that a
// second loss does not stack a second notice.
#include <QWidget>
#include <functional>

class QPushButton;
class SocketService;

class NetworkDisconnectDialog : public QWidget {
    Q_OBJECT
public:
    explicit NetworkDisconnectDialog(QWidget* parent = nullptr);
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPushButton* m_confirm;
};

// Shows the notice and returns at once. setFlag receives true now and false at "确认".
void networkDisconnectDialog(QWidget* context, std::function<void(bool)> setFlag);

// Opens the notice over the cashier screen when the channel says its connection was lost (once
// per connection); the channel's flag follows the notice. Elsewhere nothing opens.
void showDisconnectNotices(SocketService& socket);
