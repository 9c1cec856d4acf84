#pragma once
// "/label-printer", "标价签打印": the goods to print tags for (scanned, or picked in the goods
// picker), each with its count, and "打印标价签".
#include <QPixmap>
#include <QWidget>

class LabelPrinterController;
class NumberAddSubGroupWidget;
class PageSubHeader;
class QLabel;
class QPushButton;
class QVBoxLayout;

class LabelPrinterPage : public QWidget {
    Q_OBJECT
public:
    // The table's columns, in order.
    static const QStringList& columns(); // 商品名称 PLU 规格 分类 单位 售价 会员价 数量 操作

    explicit LabelPrinterPage(QWidget* parent = nullptr);
    LabelPrinterController* controller() const { return m_controller; }
    PageSubHeader* header() const { return m_header; }
    QPushButton* priceTagTab() const { return m_priceTab; }
    QPushButton* packageTab() const { return m_packageTab; }
    QPushButton* chooseGoodsButton() const { return m_choose; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* batchFillButton() const { return m_batchFill; }
    NumberAddSubGroupWidget* batchStepper() const { return m_batch; }
    QPushButton* printButton() const { return m_print; }
    QLabel* countText() const { return m_count; }
    // The goods rows, in list order, and what a row shows and holds.
    QList<QWidget*> rows() const;
    QStringList rowTexts(QWidget* row) const;
    NumberAddSubGroupWidget* rowStepper(QWidget* row) const;
    QPushButton* rowButton(QWidget* row, const QString& name) const; // "remove", "removeUp"

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* buildTabs();
    QWidget* buildMain();
    void rebuildRows();
    QWidget* goodsRow(int index);
    LabelPrinterController* m_controller;
    QPixmap m_background;
    PageSubHeader* m_header;
    QPushButton* m_priceTab = nullptr;
    QPushButton* m_packageTab = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_batchFill = nullptr;
    NumberAddSubGroupWidget* m_batch = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_rowsWidget = nullptr;
    QVBoxLayout* m_rowCol = nullptr;
    QList<QWidget*> m_rows;
};
