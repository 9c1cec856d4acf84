#pragma once
// The electronic scale as the selling dialogs see it: one listener slot that the dialog wanting
// readings fills while it is open and empties when it closes; each reading (kilograms, negative
// while the scale shows a negative weight) goes to the listener, or is dropped when the slot is
// empty. The serial reader that feeds it belongs to the device set-up; without a scale nothing
// ever arrives and the dialogs work from their keypads. Registered in every case.
#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

class WeightService : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(double kg)>;

    ~WeightService() override = default;
    // The registered service, or null.
    static WeightService* to();

    // Replaces whatever listener was there.
    void setWeightListener(Listener listener) { m_listener = std::move(listener); }
    void clearWeightListener() { m_listener = nullptr; }
    bool hasWeightListener() const { return bool(m_listener); }
    // One reading from the scale (the reader calls it; a test's fake scale too).
    void report(double kg);

    // Closes the scale's port, waits a second, forgets the device (nothing without a port).
    virtual QCoro::Task<void> delDevice();

private:
    Listener m_listener;
};
