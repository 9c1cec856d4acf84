/*
 * Keeps what a printer set-up page shows in one shared state object and turns the user's input
 * into a stored printer or a test print. The constructor fills the state for a fresh printer, and
 * load() replaces that with a stored one; the control methods then change single parts of it.
 * Typed address, port and name live as separate texts and reach the device entity only when a
 * button is pressed. Both save() and testPrint() go through connectionCheck(), which writes the
 * checked address and port into the device, so each must read the device after that call.
 */
#include "controller/devices/printer_setup_form.h"
#include "controller/shared/name_limit.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_form_check.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/print_document.h"
#include "service/printer/printer_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"

namespace {
// The device as the test job gets it: a copy whose config is the settings on the form.
DeviceInfoEntity testCopy(const DeviceInfoEntity& device, const PrinterDeviceInfoEntity& settings)
{
    // The settings go onto the copy only, so a test print does not write unsaved settings into the
    // form's own device.
    DeviceInfoEntity copy = DeviceInfoEntity::fromJson(device.toJson());
    copy.config = settings.toJson();
    return copy;
}

// The parameters are taken by value because the job is started without being awaited: the
// coroutine owns them, and they outlive the caller's variables.
QCoro::Task<void> printReceipt(DeviceInfoEntity device, OrderEntity order)
{
    PrinterService* printing = PrinterService::to();
    if (!printing)
        co_return;
    auto job = printing->printerCashReceipt(std::move(device), PrintDocument(std::move(order)), QString());
    co_await std::move(job);
}

QCoro::Task<void> printTicket(DeviceInfoEntity device, KitchenPrintEntity ticket, bool label)
{
    PrinterService* printing = PrinterService::to();
    if (!printing)
        co_return;
    auto job = label ? printing->printerLabelReceipt(std::move(device), std::move(ticket), QString())
                     : printing->printerKitchenReceipt(std::move(device), std::move(ticket), QString());
    co_await std::move(job);
}

// The price-tag job reports nothing itself: a tag that did not print is said here.
QCoro::Task<void> printPriceTag(DeviceInfoEntity device, GoodsInfoEntity goods)
{
    PrinterService* printing = PrinterService::to();
    // Stays false when there is no printing service, so that case shows the failure toast too.
    bool printed = false;
    if (printing) {
        auto job = printing->printerPriceLabelReceipt(std::move(device), std::move(goods));
        printed = co_await std::move(job);
    }
    if (!printed)
        ToastUtils::toastError(QStringLiteral("打印失败"));
}
} // namespace

PrinterSetupForm::PrinterSetupForm(PrinterKind kind, PrinterSetupMode mode, QObject* parent)
    : QObject(parent), m_spec(&PrinterKindSpec::of(kind)), m_mode(mode), m_controller(DeviceManageController::find()),
      m_builtAtMs(Clock::current().nowMs())
{
    // Only the sub-type is given; the remaining fields are left to what the entity reads from a
    // JSON object without them.
    DeviceInfoEntity device = DeviceInfoEntity::fromJson(Json{{"subType", toStd(m_spec->subType)}});
    // The price-label form has no connection row and chooseConnection() refuses to act on it, so
    // the type has to be set here for the installed-printer row to appear.
    if (kind == PrinterKind::priceLabel)
        device.connectionType = QStringLiteral("usb");
    state.deviceInfo.set(device);
    PrinterDeviceInfoEntity settings;
    settings.model = m_spec->addModel;
    state.printerConfig.set(settings);
    state.portText.set(QStringLiteral("9100"));
    state.nameText.set(m_spec->defaultName);
    if (kind == PrinterKind::cash && m_controller)
        m_sampleOrder = m_controller->createInventedOrder();
}

void PrinterSetupForm::load(const DeviceInfoEntity& stored)
{
    DeviceInfoEntity device = DeviceInfoEntity::fromJson(stored.toJson());
    // Default settings stand in when the config is not an object or does not read, so the form
    // still opens with the device's name, address and port.
    PrinterDeviceInfoEntity settings;
    if (device.config.is_object()) {
        try {
            settings = PrinterDeviceInfoEntity::fromJson(device.config);
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("printer %1 has unreadable settings: %2").arg(device.name, QString::fromUtf8(e.what())));
        }
    }
    // The device's address field has two uses: the network address, or the name of the installed
    // printer on a usb connection.
    state.addressText.set(device.address.value_or(QString()));
    state.portText.set(device.port ? QString::number(*device.port) : QString());
    state.nameText.set(device.name);
    // Has to run before the settings are moved into the state below.
    if (kind() == PrinterKind::kitchen)
        state.selectedCategories.set(settings.categoryList.value_or(std::vector<GoodsCategoryInfoEntity>{}));
    state.deviceInfo.set(std::move(device));
    state.printerConfig.set(std::move(settings));
}

DeviceManageController* PrinterSetupForm::controller() const { return m_controller; }

std::vector<PrinterRow> PrinterSetupForm::shownRows() const
{
    std::vector<PrinterRow> out;
    const QString type = state.deviceInfo.get().connectionType;
    // Keeps the order of the spec. The label printer's eight rows, for example, become seven on
    // "network" and six on "usb".
    for (PrinterRow r : m_spec->rows)
        if (PrinterKindSpec::shows(r, type))
            out.push_back(r);
    return out;
}

bool PrinterSetupForm::connectionChangeable() const { return m_mode == PrinterSetupMode::add && kind() != PrinterKind::priceLabel; }

void PrinterSetupForm::chooseConnection(const QString& connectionType)
{
    if (!connectionChangeable())
        return;
    // Switching to "network" leaves the old device address in place; connectionCheck() overwrites
    // it with the typed one before a save or a test.
    const bool usb = connectionType == QLatin1String("usb");
    state.deviceInfo.update([&](DeviceInfoEntity& d) {
        d.connectionType = connectionType;
        // A printer chosen before is chosen anew from the list read now.
        if (usb)
            d.address.reset();
    });
    if (usb && m_controller) {
        spawn(m_controller->refreshUsbPrinters(), "installed printers");
    }
}

void PrinterSetupForm::choosePrinter(const QString& name)
{
    if (!m_controller)
        return;
    const auto& list = m_controller->state.usbPrinterList.get();
    // Only a name in the list as it stands now is accepted; any other leaves the device unchanged.
    if (std::find(list.begin(), list.end(), name) == list.end())
        return;
    state.deviceInfo.update([&](DeviceInfoEntity& d) { d.address = name; });
}

void PrinterSetupForm::typeAddress(const QString& text)
{
    state.addressText.set(text);
    if (m_spec->namePrefix.isEmpty())
        return;
    if (const auto name = PrinterFormCheck::suggestedName(m_spec->namePrefix, text))
        state.nameText.set(*name);
}

void PrinterSetupForm::typePort(const QString& text) { state.portText.set(text); }

void PrinterSetupForm::typeName(const QString& text)
{
    state.nameText.set(text);
    state.printerConfig.update([&](PrinterDeviceInfoEntity& s) { s.remark = text; });
}

void PrinterSetupForm::choose(PrinterRow row, const QString& value)
{
    state.printerConfig.update([&](PrinterDeviceInfoEntity& s) { PrinterKindSpec::store(s, row, value); });
}

void PrinterSetupForm::setCategories(std::vector<GoodsCategoryInfoEntity> categories)
{
    // The list is kept in two places, the settings and the selection that save() reads. It is
    // copied here first because the next line moves it away.
    state.printerConfig.update([&](PrinterDeviceInfoEntity& s) { s.categoryList = categories; });
    state.selectedCategories.set(std::move(categories));
}

void PrinterSetupForm::takeTemplate(const QVariant& answer)
{
    if (answer.typeId() != QMetaType::QString)
        return;
    const std::optional<Json> j = readJson(answer.toString());
    if (!j || !j->is_object())
        return;
    LabelPrintTemplateConfigEntity tpl;
    try {
        // Parsed in full before the state is touched, so a template that does not read leaves the
        // earlier choice intact.
        tpl = LabelPrintTemplateConfigEntity::fromJson(*j);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the chosen label template does not read: ") + QString::fromUtf8(e.what()));
        return;
    }
    state.printerConfig.update([&](PrinterDeviceInfoEntity& s) {
        s.template_ = tpl.name;
        s.content = jsonText(tpl.toJson());
    });
}

// Returns the text it has shown, so a check can report and leave in one statement.
QString PrinterSetupForm::fault(const QString& text)
{
    ToastUtils::toastError(text);
    return text;
}

QString PrinterSetupForm::connectionCheck()
{
    const DeviceInfoEntity& d = state.deviceInfo.get();
    if (d.connectionType == QLatin1String("network")) {
        const PrinterFormCheck::Network n = PrinterFormCheck::network(state.addressText.get(), state.portText.get());
        if (!n.fault.isEmpty())
            return fault(n.fault);
        // Reached only when both texts passed, so a bad port never leaves a half-updated device
        // behind.
        state.deviceInfo.update([&](DeviceInfoEntity& dev) {
            dev.address = n.address;
            dev.port = n.port;
        });
    } else if (d.connectionType == QLatin1String("usb")) {
        if (!d.address || d.address->isEmpty())
            return fault(PrinterFormCheck::kNoPrinter);
    }
    return {};
}

QCoro::Task<bool> PrinterSetupForm::save()
{
    // The form can be destroyed while the controller is storing; this pointer turns null then and
    // is tested after the wait.
    QPointer<PrinterSetupForm> self(this);
    if (m_saving)
        co_return false;
    if (!connectionCheck().isEmpty())
        co_return false;
    const QString name = state.nameText.get();
    if (name.isEmpty()) {
        fault(PrinterFormCheck::kNoName);
        co_return false;
    }
    if (NameLimit::tooLong(name)) {
        fault(NameLimit::tooLongText());
        co_return false;
    }
    if (m_spec->needsCategory && state.selectedCategories.get().empty()) {
        fault(PrinterFormCheck::kNoCategory);
        co_return false;
    }
    state.deviceInfo.update([&](DeviceInfoEntity& d) { d.name = name; });
    if (!m_controller) {
        LoggerService::log(QStringLiteral("printer set-up without the device page's controller"));
        ToastUtils::toastError(m_mode == PrinterSetupMode::add ? QStringLiteral("添加打印设备失败") : QStringLiteral("编辑打印设备失败"));
        co_return false;
    }
    // A copy is sent, with the kitchen printer's categories taken from the selection that was
    // checked above.
    PrinterDeviceInfoEntity settings = state.printerConfig.get();
    if (m_spec->needsCategory)
        settings.categoryList = state.selectedCategories.get();
    // Set only after the last early exit, since a refused save would otherwise block later ones.
    m_saving = true;
    auto store = m_mode == PrinterSetupMode::add ? m_controller->addPrinterDevice(state.deviceInfo.get(), settings)
                                                 : m_controller->editPrinterDevice(state.deviceInfo.get(), settings);
    const bool stored = co_await std::move(store);
    // With the form gone, no member may be touched, not even to clear the flag; the result is
    // still passed on.
    if (!self)
        co_return stored;
    m_saving = false;
    co_return stored;
}

QCoro::Task<void> PrinterSetupForm::saveAndLeave(QPointer<QObject> page)
{
    auto run = save();
    // After this wait no member of the form is used, only the page pointer. The user may have left
    // meanwhile, and going back then would close a different page.
    const bool stored = co_await std::move(run);
    // The device page beneath has reloaded its lists already.
    if (Navigator* nav = Navigator::find(); stored && page && nav && nav->currentPage() == page.data())
        nav->back();
}

QString PrinterSetupForm::testPrint()
{
    // A price label needs its template in either mode, a label printer only on its add page. Name
    // and categories are not checked here, so a printer can be tested before the form is complete.
    const bool templateFirst = kind() == PrinterKind::priceLabel || (m_spec->testNeedsTemplateOnAdd && m_mode == PrinterSetupMode::add);
    if (templateFirst && !state.printerConfig.get().template_)
        return fault(PrinterFormCheck::kNoTemplate);
    if (const QString f = connectionCheck(); !f.isEmpty())
        return f;
    // The kitchen spec turns this off, so its test job carries the name already in the device.
    if (m_spec->copiesNameBeforeTest)
        state.deviceInfo.update([&](DeviceInfoEntity& d) { d.name = state.nameText.get(); });
    // Taken after the steps above because they write the address, port and name into the device.
    const DeviceInfoEntity copy = testCopy(state.deviceInfo.get(), state.printerConfig.get());
    switch (kind()) {
    case PrinterKind::cash:
        spawn(printReceipt(copy, m_sampleOrder), "test receipt");
        break;
    case PrinterKind::kitchen:
        // Without the device page's controller the built-in sample ticket is printed instead.
        spawn(printTicket(copy, m_controller ? m_controller->createKitchenPrintData() : KitchenPrintEntity::sample(), false), "test ticket");
        break;
    case PrinterKind::label: {
        // The edit page prints the ticket every label preview draws; the add page the page's own.
        KitchenPrintEntity ticket =
            m_mode == PrinterSetupMode::add && m_controller ? m_controller->createKitchenPrintData() : KitchenPrintEntity::sample();
        spawn(printTicket(copy, std::move(ticket), true), "test label");
        break;
    }
    case PrinterKind::priceLabel:
        spawn(printPriceTag(copy, m_controller ? m_controller->createGoodsPrintData() : GoodsInfoEntity()), "test price tag");
        break;
    }
    // Empty means that the job was started, not that anything was printed.
    return {};
}
