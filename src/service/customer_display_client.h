#pragma once
// The customer-display window's side of the channel to the till: connects with the name and
// token it was given in its environment and reports each message.
#include <QObject>
#include <QString>

class QLocalSocket;

class CustomerDisplayClient : public QObject {
    Q_OBJECT
public:
    CustomerDisplayClient(QString serverName, QString token, QObject* parent = nullptr);
    // From the environment the till started this process with; false when there is none.
    static bool fromEnvironment(QString& serverName, QString& token);
    void connectToTill();
    bool isConnected() const;

Q_SIGNALS:
    // A message: its method and its argument text.
    void message(const QString& method, const QString& argument);
    void disconnected();

private:
    void readLines();
    QString m_name;
    QString m_token;
    QLocalSocket* m_socket;
};
