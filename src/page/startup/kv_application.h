#pragma once
// The application object: an error that escapes an event handler is logged instead of ending
// the till.
#include <QApplication>

class KvApplication : public QApplication {
public:
    KvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Routes the toolkit's own warnings and errors to the log.
    static void installMessageHandler();
};
