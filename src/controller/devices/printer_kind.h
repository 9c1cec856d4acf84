#pragma once
// What the printer set-up pages of the four kinds of printer have in common and where they
// differ, as data: one page and one form serve them all (PrinterSetupForm, PrinterSetupPage).
#include "model/printer_device_info_entity.h"
#include <QString>
#include <optional>
#include <vector>

enum class PrinterKind { cash, kitchen, label, priceLabel };
enum class PrinterSetupMode { add, edit };

// The rows a form may show, each bound to one field of the device or of its settings.
enum class PrinterRow {
    template_,     // the label template, from the template list
    width,         // settings: paper width
    connection,    // device: connectionType
    address,       // the address text (network)
    port,          // the port text (network)
    usbPrinter,    // device: address, an installed printer (usb)
    name,          // the name text
    printerNum,    // settings: copies
    model,         // settings: how documents are split
    printSubOrder, // settings: table sub-order receipts
    autoCut,
    beep,
    printModel,    // settings: how the receipt picture is sent
    feed,          // settings: blank lines at the end
    fontSize,
    range,         // settings: all goods or take-away only
    categories,    // settings: the kitchen printer's goods categories
};

// What the side panel shows and the test print sends.
enum class PrinterPreview { receipt, ticket, label, template_ };

struct PrinterChoice {
    QString value; // as the settings field holds it, written as text
    QString shown;
};

// A drop-down row of the settings.
struct PrinterChoiceRow {
    QString label;
    QString hint; // shown while the field's value is none of the choices
    std::vector<PrinterChoice> choices;
};

struct PrinterKindSpec {
    PrinterKind kind;
    QString subType;
    QString addRoute;
    QString editRoute; // empty: no edit page
    QString addTitle;
    QString editTitle;
    QString defaultName;
    QString namePrefix; // of the name suggested from a typed address
    QString addModel;   // the settings' model on a fresh add page
    QString connectionHint;
    QString templateType; // the template list's argument; empty: no template row
    std::vector<PrinterRow> rows; // top to bottom; the connection's rows are picked by shows()
    PrinterPreview preview;
    bool needsCategory = false;        // saving refuses a printer without goods categories
    bool copiesNameBeforeTest = true;  // the test job names the device by the name field
    bool testNeedsTemplateOnAdd = false;
    QString testButton;

    static const PrinterKindSpec& of(PrinterKind kind);
    static std::optional<PrinterKind> ofSubType(const QString& subType);

    // Whether the row stands on a form of that connection type.
    static bool shows(PrinterRow row, const QString& connectionType);
    // The drop-down of a settings row of this kind (the mode row differs by kind).
    PrinterChoiceRow choiceRow(PrinterRow row) const;
    static bool isChoice(PrinterRow row);
    static QString labelOf(PrinterRow row, PrinterKind kind);

    // A settings field as the drop-down compares it, and a choice stored into it.
    static QString valueOf(const PrinterDeviceInfoEntity& settings, PrinterRow row);
    static void store(PrinterDeviceInfoEntity& settings, PrinterRow row, const QString& value);
};
