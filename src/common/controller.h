#pragma once
// Base of every page controller and of the controllers of the main screen. The registry calls
// onInit when the controller is put in, onReady one event-loop turn later, onClose on removal.
#include <QObject>

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr) : QObject(parent) {}
    ~Controller() override = default;
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
    bool isClosed() const { return m_closed; }

private:
    friend class Registry;
    bool m_closed = false;
};
