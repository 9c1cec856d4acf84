/*
 * Builds the page for adding the price-tag printer: a template panel and a form panel, both of
 * fixed width, standing at the right end of the body. The whole layout is made once in the
 * constructor, from the texts in the spec of the PrinterSetupForm created just before it. The same
 * form object is handed to the rows, so what they show and what the buttons act on is one shared
 * state. The page does no printing or storing itself: both buttons pass straight on to the form.
 */
#include "page/devices/price_label_printer_page.h"
#include "common/screen_scale.h"
#include "components/devices/printer_form_rows.h"
#include "components/devices/printer_page_parts.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The form is made in the initializer list because the body needs its spec from the first
// statement on. The page is passed as its parent.
PriceLabelPrinterPage::PriceLabelPrinterPage(QWidget* parent)
    : DevicePageBase(parent), m_form(new PrinterSetupForm(PrinterKind::priceLabel, PrinterSetupMode::add, this))
{
    const PrinterKindSpec& spec = m_form->spec();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), spec.addTitle, HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* body = new QHBoxLayout();
    const int gap = Scale::wi(24);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    col->addLayout(body, 1);
    // This stretch takes the spare width, which pushes the two fixed panels to the right and
    // leaves the empty area beside them.
    body->addStretch(1);

    // The template panel shows no template: its body is the empty view until one is stored.
    auto* previewPanel = new QWidget(this);
    previewPanel->setObjectName(QStringLiteral("templatePreview"));
    previewPanel->setFixedWidth(Scale::wi(600));
    auto* previewCol = new QVBoxLayout(previewPanel);
    previewCol->setContentsMargins(0, 0, 0, 0);
    previewCol->setSpacing(0);
    auto* bar = new QWidget(previewPanel);
    bar->setObjectName(QStringLiteral("templatePreviewBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(Scale::hi(60));
    // The selector names the bar's own object, so the rule does not spread to the label inside it.
    // Only the upper corners are rounded, since the white body joins on directly below.
    bar->setStyleSheet(QStringLiteral("#templatePreviewBar { background: #3C3F41; border-top-left-radius: %1px; border-top-right-radius: %1px; }")
                           .arg(Scale::wi(8)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(gap, 0, gap, 0);
    barRow->addWidget(textLabel(QStringLiteral("模版预览"), bar, 24, QStringLiteral("white")));
    previewCol->addWidget(bar);
    auto* previewBody = new RoundedPanel(Qt::white, 0, previewPanel);
    auto* previewBodyCol = new QVBoxLayout(previewBody);
    // Decided once, while the page is built. Centre alignment keeps the empty view at its own size
    // instead of stretching it over the panel.
    if (!m_form->state.printerConfig.get().content)
        previewBodyCol->addWidget(new DataNull(std::nullopt, std::nullopt, previewBody), 0, Qt::AlignCenter);
    previewCol->addWidget(previewBody, 1);
    body->addWidget(previewPanel);

    auto* formPanel = new RoundedPanel(Qt::white, Scale::w(8), this);
    formPanel->setFixedWidth(Scale::wi(660));
    auto* formCol = new QVBoxLayout(formPanel);
    formCol->setContentsMargins(0, 0, 0, gap);
    formCol->setSpacing(Scale::hi(16));
    m_rows = new PrinterFormRows(m_form, formPanel);
    // The stretch of 1 gives the rows all the height the buttons leave, and only the rows scroll,
    // so both buttons stay in view on a low screen.
    formCol->addWidget(PrinterPageParts::scroll(m_rows, QStringLiteral("formScroll"), formPanel), 1);
    auto* buttons = new QVBoxLayout();
    buttons->setContentsMargins(gap, 0, gap, 0);
    buttons->setSpacing(Scale::hi(16));
    m_test = PrinterPageParts::outlinedButton(spec.testButton, QStringLiteral("testPrint"), 60, formPanel);
    buttons->addWidget(m_test);
    m_save = primaryButton(QStringLiteral("保存"), QStringLiteral("save"), 60, 26, formPanel);
    buttons->addWidget(m_save);
    formCol->addLayout(buttons);
    body->addWidget(formPanel);

    connect(m_test, &QPushButton::clicked, this, [this] { m_form->testPrint(); });
    // Saving is asynchronous and a click handler cannot wait for it, so the task is handed to
    // spawn with a label of its own.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(m_form->saveAndLeave(this), "price-tag printer save"); });
}
