#pragma once
// "/device/manage/add-label-price-printer", "添加标价签打印机": the till's one price-tag printer, an
// installed printer with a template of the kind "price". Beside an empty area, the template
// preview panel ("模版预览") and the form: template, printer, name, then "打印测试" and "保存".
// A test tag that does not print says "打印失败".
#include "components/devices/device_page_base.h"

class PageSubHeader;
class PrinterFormRows;
class PrinterSetupForm;
class QPushButton;

class PriceLabelPrinterPage : public DevicePageBase {
    Q_OBJECT
public:
    explicit PriceLabelPrinterPage(QWidget* parent = nullptr);

    PrinterSetupForm* form() const { return m_form; }
    PrinterFormRows* rows() const { return m_rows; }
    PageSubHeader* header() const { return m_header; }
    QPushButton* testButton() const { return m_test; }
    QPushButton* saveButton() const { return m_save; }

private:
    PrinterSetupForm* m_form;
    PageSubHeader* m_header = nullptr;
    PrinterFormRows* m_rows = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_save = nullptr;
};
