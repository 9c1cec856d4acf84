/*
 * Builds one page that serves several printer kinds, for adding as well as editing. The kind's
 * spec, read from the form, decides the titles, the preview and the caption of the test button, so
 * a difference between kinds belongs there and not in this layout. In edit mode the stored printer
 * is loaded into the form before any widget is made from it. After construction the page only
 * forwards the two clicks to the form.
 */
#include "page/devices/printer_setup_page.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/devices/printer_form_rows.h"
#include "components/devices/printer_page_parts.h"
#include "components/devices/printer_sample_preview.h"
#include "components/printing/printer_receipt_preview.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PrinterSetupPage::PrinterSetupPage(PrinterKind kind, PrinterSetupMode mode, QWidget* parent)
    : DevicePageBase(parent), m_form(new PrinterSetupForm(kind, mode, this))
{
    const PrinterKindSpec& spec = m_form->spec();
    // Loading has to come before the rows and the preview below are constructed, so that they are
    // built from a form that already holds the stored printer.
    if (mode == PrinterSetupMode::edit) {
        // The printer as the device page listed it; a page opened without one stays a blank form.
        const Navigator* nav = Navigator::find();
        // Without a navigator an invalid QVariant is passed on. The form is loaded only when the
        // argument yields a device.
        if (const auto stored = DeviceManageController::deviceOfArgument(nav ? nav->arguments() : QVariant()))
            m_form->load(*stored);
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), mode == PrinterSetupMode::add ? spec.addTitle : spec.editTitle,
                                 HeaderSources::current(), this);
    col->addWidget(m_header);

    auto* body = new QHBoxLayout();
    const int gap = Scale::wi(24);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    col->addLayout(body, 1);

    auto* formPanel = new RoundedPanel(Qt::white, Scale::w(8), this);
    auto* formCol = new QVBoxLayout(formPanel);
    formCol->setContentsMargins(0, 0, 0, 0);
    m_rows = new PrinterFormRows(m_form, formPanel);
    formCol->addWidget(PrinterPageParts::scroll(m_rows, QStringLiteral("formScroll"), formPanel));
    // The side column has a fixed width, so with this stretch the form takes all the width that
    // remains.
    body->addWidget(formPanel, 1);

    auto* side = new RoundedPanel(Qt::white, Scale::w(8), this);
    side->setObjectName(QStringLiteral("sidePanel"));
    side->setFixedWidth(Scale::wi(600));
    auto* sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(0, 0, 0, 0);
    auto* sideContent = new QWidget(side);
    auto* contentCol = new QVBoxLayout(sideContent);
    contentCol->setContentsMargins(gap, gap, gap, gap);
    contentCol->setSpacing(Scale::hi(20));
    // The receipt is drawn from the form's sample order, while the other kinds share one widget
    // that gets the preview type and the form's build time. m_preview is a plain QWidget pointer
    // so that it can hold either.
    if (spec.preview == PrinterPreview::receipt)
        m_preview = new PrinterReceiptPreview(m_form->sampleOrder(), sideContent);
    else
        m_preview = new PrinterSamplePreview(spec.preview, m_form->builtAtMs(), sideContent);
    contentCol->addWidget(m_preview);
    m_test = PrinterPageParts::outlinedButton(spec.testButton, QStringLiteral("testPrint"), 64, sideContent);
    contentCol->addWidget(m_test);
    m_save = primaryButton(QStringLiteral("保存"), QStringLiteral("save"), 64, 26, sideContent);
    contentCol->addWidget(m_save);
    // Keeps the preview and the buttons together at the top when they are shorter than the panel.
    contentCol->addStretch(1);
    // The receipt is long: preview and buttons scroll together.
    sideCol->addWidget(PrinterPageParts::scroll(sideContent, QStringLiteral("sideScroll"), side));
    body->addWidget(side);

    connect(m_test, &QPushButton::clicked, this, [this] { m_form->testPrint(); });
    // The form gets this page along with the call, and the task runs on after the click handler
    // has returned.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(m_form->saveAndLeave(this), "printer save"); });
}
