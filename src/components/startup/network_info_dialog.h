#pragma once
// The network status window: this PC's IP address and whether the real-time channel to the
// backend is connected, following the connected flag live while it is open.
#include "common/observable.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;

class NetworkInfoDialog : public QWidget {
    Q_OBJECT
public:
    NetworkInfoDialog(Observable<bool>* connected, std::optional<QString> ip, QWidget* parent = nullptr);
    QString statusText() const;
    QString ipText() const;
    unsigned glyph() const { return m_glyph; }

private:
    void refresh();
    Observable<bool>* m_connected;
    QLabel* m_tile;
    QLabel* m_ip;
    QLabel* m_status;
    unsigned m_glyph = 0;
};

// This PC's address: the Wi-Fi interface's IPv4 address, else that of another running interface.
std::optional<QString> localIpAddress();

// connected: the socket channel's flag (none: shown as not connected).
QCoro::Task<void> networkInfoDialog(QWidget* context, Observable<bool>* connected);
QCoro::Task<void> networkInfoDialog(QWidget* context, Observable<bool>* connected, std::optional<QString> ip);
