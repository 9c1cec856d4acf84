/*
 * Paints a fixed picture of a printout from ordinary labels. The constructor lays out one of two
 * looks, and texts() reads the labels back; nothing is updated after construction.
 */
#include "components/devices/printer_sample_preview.h"
#include "common/screen_scale.h"
#include "components/shared/text_label.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// builtAtMs counts milliseconds since the epoch and is shown in local time. Any look other than
// ticket gets the label layout.
PrinterSamplePreview::PrinterSamplePreview(PrinterPreview look, qint64 builtAtMs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("samplePreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#samplePreview { border: 1px solid #9E9E9E; background: white; }"));
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(24);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(16));
    const QString time = QStringLiteral("时间：") + QDateTime::fromMSecsSinceEpoch(builtAtMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString ink = QStringLiteral("#333333");
    if (look == PrinterPreview::ticket) {
        QLabel* table = textLabel(QStringLiteral("房台号"), this, 42, ink, 700);
        table->setAlignment(Qt::AlignHCenter);
        col->addWidget(table);
        col->addWidget(textLabel(time, this, 24, ink));
        auto* row = new QHBoxLayout();
        row->addWidget(textLabel(QStringLiteral("商品名称"), this, 36, ink));
        row->addStretch(1);
        row->addWidget(textLabel(QStringLiteral("1"), this, 36, ink));
        col->addLayout(row);
    } else {
        col->addWidget(textLabel(QStringLiteral("商品名称"), this, 36, ink, 700));
        // Currency and money format are read once, here, so a later change of the settings does
        // not reach a preview already built.
        col->addWidget(textLabel(QStringLiteral("价格:") + CashConfigHolder::current().currency + Utils::formatMoneyBySystem(10), this, 24, ink));
        col->addWidget(textLabel(time, this, 24, ink));
    }
}

// findChildren gives the labels in the order they were made, not by position. The result runs top
// to bottom only because the constructor makes them in that order, which a new label has to keep.
QStringList PrinterSamplePreview::texts() const
{
    QStringList out;
    for (const QLabel* l : findChildren<QLabel*>())
        out << l->text();
    return out;
}
