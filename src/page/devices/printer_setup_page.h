#pragma once
// The set-up page of a receipt, kitchen or label printer, to add one or to edit one (the six
// routes "/device/manage/add-cash-printer" ... "/device/manage/edit-label-printer"): the sub-page
// header with the kind's title, the form on the left, and at the right a 600-unit column with
// what this kind prints (the receipt preview of the sample order, or the mock ticket or label),
// "打印测试小票" and "保存". An edit page reads the printer from the route's argument. A save
// that stores the printer goes back to the device page.
#include "controller/devices/printer_kind.h"
#include "components/devices/device_page_base.h"

class PageSubHeader;
class PrinterFormRows;
class PrinterSetupForm;
class QPushButton;

class PrinterSetupPage : public DevicePageBase {
    Q_OBJECT
public:
    PrinterSetupPage(PrinterKind kind, PrinterSetupMode mode, QWidget* parent = nullptr);

    PrinterSetupForm* form() const { return m_form; }
    PrinterFormRows* rows() const { return m_rows; }
    PageSubHeader* header() const { return m_header; }
    QWidget* preview() const { return m_preview; }
    QPushButton* testButton() const { return m_test; }
    QPushButton* saveButton() const { return m_save; }

private:
    PrinterSetupForm* m_form;
    PageSubHeader* m_header = nullptr;
    PrinterFormRows* m_rows = nullptr;
    QWidget* m_preview = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_save = nullptr;
};
