#pragma once
// Collects the lines written to the debug console while it lives.
#include <QStringList>
#include <QtGlobal>

class DebugCapture {
public:
    DebugCapture() { m_previous = qInstallMessageHandler(&DebugCapture::handle); lines().clear(); }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& msg) { lines() << msg; }
    QtMessageHandler m_previous = nullptr;
};
