#pragma once
// The form behind every printer set-up page (receipt, kitchen, label and price-label printers,
// to add or to edit): what each control changes, the checks of "保存" and of the test print,
// and the calls they end in. The page shows the state and hands each tap here; the device
// page's controller stores the printer, the printing service prints the test.
#include "controller/devices/printer_kind.h"
#include "model/label_print_template_config_entity.h"
#include "model/order_entity.h"
#include "state/devices/printer_setup_state.h"
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

class DeviceManageController;

class PrinterSetupForm : public QObject {
    Q_OBJECT
public:
    // Finds the device page's controller; an add form starts as a fresh printer of the kind.
    PrinterSetupForm(PrinterKind kind, PrinterSetupMode mode, QObject* parent = nullptr);

    const PrinterKindSpec& spec() const { return *m_spec; }
    PrinterKind kind() const { return m_spec->kind; }
    PrinterSetupMode mode() const { return m_mode; }
    DeviceManageController* controller() const;
    PrinterSetupState state;
    // The receipt pages' sample order, made once with the form (preview and test print).
    const OrderEntity& sampleOrder() const { return m_sampleOrder; }
    // When the form was made (the mock ticket and label show it).
    qint64 builtAtMs() const { return m_builtAtMs; }

    // An edit form starts from the stored printer (a row of the device page's lists): the
    // settings whole, so what the form does not show stays as it was.
    void load(const DeviceInfoEntity& stored);

    // The rows of the form as the connection type now stands.
    std::vector<PrinterRow> shownRows() const;
    // Only the add pages of network-or-usb printers may switch the connection.
    bool connectionChangeable() const;

    // The controls.
    void chooseConnection(const QString& connectionType);
    void choosePrinter(const QString& name);
    void typeAddress(const QString& text); // also suggests the name
    void typePort(const QString& text);
    void typeName(const QString& text); // typed by the user: also the settings' remark
    void choose(PrinterRow row, const QString& value);
    void setCategories(std::vector<GoodsCategoryInfoEntity> categories);
    // The template list's answer: a template's JSON text; anything else changes nothing.
    void takeTemplate(const QVariant& answer);

    // The check both buttons start with: the toast of the first fault (shown), or empty, in
    // which case a network printer's address and port are written into the device.
    QString connectionCheck();
    // "保存": the checks, then the controller; true when the printer was stored. One save at a
    // time: a tap while one is stored is passed over (it would add the printer twice).
    QCoro::Task<bool> save();
    // save, then back to the device page from the page when it is still the one shown.
    QCoro::Task<void> saveAndLeave(QPointer<QObject> page);
    // The test print: the checks, then the job, started and not awaited. The fault shown, or empty.
    QString testPrint();

private:
    QString fault(const QString& text);
    const PrinterKindSpec* m_spec;
    PrinterSetupMode m_mode;
    QPointer<DeviceManageController> m_controller;
    OrderEntity m_sampleOrder;
    qint64 m_builtAtMs = 0;
    bool m_saving = false;
};
