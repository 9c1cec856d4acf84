#pragma once
// The fixed mock of what a kitchen or label printer prints, beside its set-up form: a ticket
// ("房台号", the time, one goods row) or a label ("商品名称", a price of 10, the time), with the
// time the page was built. It does not follow the form.
#include "controller/devices/printer_kind.h"
#include <QWidget>

class PrinterSamplePreview : public QWidget {
    Q_OBJECT
public:
    PrinterSamplePreview(PrinterPreview look, qint64 builtAtMs, QWidget* parent = nullptr);
    // The texts shown, top to bottom.
    QStringList texts() const;
};
