/*
 * Shows a print error with the choice to leave it or to reprint. The close and cancel buttons end
 * the dialog through DialogHost::cancel, the reprint button through finish with true.
 * printerErrorDialog returns to its caller at once; a spawned coroutine waits for the answer and
 * opens the printer task dialog when the answer is to reprint.
 */
#include "components/printing/printer_error_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/printing/printer_task_dialog.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "service/printer/printer_service.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

PrinterErrorDialog::PrinterErrorDialog(const QString& message, QWidget* parent) : QWidget(parent), m_message(message)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(600), Scale::w(600), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("打印错误提示"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(Scale::wi(40), Scale::wi(30), Scale::wi(40), Scale::wi(30));
    body->setSpacing(Scale::wi(24));
    const int pw = Scale::wi(220);
    QSvgRenderer svg(QStringLiteral(":/images/receipt_printer.svg"));
    // Multiplied before it is divided, as 200 / 240 alone is 0 in whole numbers: a width of 220
    // gives a height of 183.
    QPixmap pm(pw, pw * 200 / 240);
    // A new pixmap starts with undefined content, so it is cleared before the drawing goes on top.
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // label takes it.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, pm.width(), pm.height()));
    }
    auto* picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("printerPicture"));
    picture->setPixmap(pm);
    body->addWidget(picture, 0, Qt::AlignHCenter);
    auto* text = new QLabel(message, box);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(MyThemeData::font(Scale::w(30), 600));
    text->setStyleSheet(QStringLiteral("color: #E53935;"));
    body->addWidget(text, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(Scale::wi(24));
    auto* cancel = new QPushButton(QStringLiteral("取消"), box);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFixedHeight(Scale::wi(70));
    cancel->setFont(MyThemeData::font(Scale::w(26)));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #333333; border: none; border-radius: %1px; }")
                              .arg(Scale::wi(8)));
    connect(cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    auto* again = primaryButton(QStringLiteral("补打"), QStringLiteral("reprint"), 70, 26, box);
    connect(again, &QPushButton::clicked, this, [this] {
        // Sent before the dialog is finished, so listeners hear of the choice first.
        Q_EMIT reprintChosen();
        DialogHost::finish(this, true);
    });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(again, 1);
    body->addLayout(buttons);
    box->body()->addLayout(body, 1);
}

void printerErrorDialog(QWidget* context, const QString& message)
{
    auto* dialog = new PrinterErrorDialog(message);
    // Both pointers are passed as parameters, which the coroutine's frame keeps, and as QPointers,
    // since the widgets may be destroyed while the dialog is open.
    spawn([](QPointer<QWidget> ctx, QPointer<PrinterErrorDialog> d) -> QCoro::Task<void> {
        auto shown = DialogHost::show<bool>(ctx, d);
        const std::optional<bool> again = co_await std::move(shown);
        // A missing answer is treated like false: nothing more is opened.
        if (!again || !*again)
            co_return;
        auto* printer = PrinterService::to();
        // Without a printer service the check is passed over and the task dialog opens all the
        // same.
        if (printer && printer->taskDialogOpen)
            co_return; // the history is open: the cashier reprints there
        // The context may be null here, either from the start or because it was destroyed in the
        // meantime.
        printerTaskDialog(ctx);
    }(context, dialog), "print error dialog");
}
