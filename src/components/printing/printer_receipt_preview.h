#pragma once
// The mock receipt of the receipt-printer set-up: a sample order laid out by the receipt settings
// in force (logo, serial number, header text, member points and balance, hint, footer text,
// contact lines, footer picture), so the shop owner sees what each switch changes. It prints
// nothing; the set-up page builds it anew when its form changes.
#include "model/cash_printer_config_entity.h"
#include "model/order_entity.h"
#include "model/shop_info_entity.h"
#include <QWidget>

class QVBoxLayout;

class PrinterReceiptPreview : public QWidget {
    Q_OBJECT
public:
    // The settings of the printing service and the stored shop, unless given.
    explicit PrinterReceiptPreview(const OrderEntity& order, QWidget* parent = nullptr);
    PrinterReceiptPreview(const OrderEntity& order, const CashPrinterConfigEntity& settings, const ShopInfoEntity& shop,
                          QWidget* parent = nullptr);
    // Every text shown, top to bottom (tests read what the shop owner sees).
    QStringList texts() const;

private:
    void build(const OrderEntity& order, const CashPrinterConfigEntity& settings, const ShopInfoEntity& shop);
    QVBoxLayout* m_column = nullptr;
};
