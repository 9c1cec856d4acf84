#pragma once
// The till's start-up, step by step: each long-lived service is constructed, initialised and
// only then registered; a step that fails ends the start with a message naming the log file.
#include <QString>
#include <functional>
#include <vector>

class KeyboardService;
class MyApp;

class AppStartup {
public:
    struct Step {
        QString name;
        std::function<void()> run;
    };
    // The steps before the window exists (services, database, preferences check).
    static std::vector<Step> serviceSteps();
    // Runs the steps; on the first failure returns its description (empty when all passed).
    static QString runSteps(const std::vector<Step>& steps);
    // Till mode: runs everything and returns the process exit code once the event loop ends.
    static int runTill();
    // Connects the keyboard hub to the dialogs and the cashier controller.
    static void installKeyboardProbes(KeyboardService& k);
    // Customer-display mode.
    static int runCustomerDisplay(qint64 windowId, const QString& argsJson);
};
