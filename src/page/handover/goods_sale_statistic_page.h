#pragma once
// "/goods-sale-statistic", "交班管理": the running shift's figures as cards and tiles, the
// shift's facts, the way to the hand-over history, the goods-sales report and the hand-over.
#include <QPixmap>
#include <QPointer>
#include "components/shared/ratio_grid.h"
#include <QWidget>

class GoodsSaleStatisticController;
class PageSubHeader;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RatioGrid;
class WorkStatisticCard;

class GoodsSaleStatisticPage : public QWidget {
    Q_OBJECT
public:
    explicit GoodsSaleStatisticPage(QWidget* parent = nullptr);
    GoodsSaleStatisticController* controller() const { return m_controller; }
    QList<WorkStatisticCard*> figureCards() const;
    // The tiles under "销售统计" and "支付统计" (their names, in order).
    QStringList saleTypeTiles() const;
    QStringList payTypeTiles() const;
    QPushButton* reportButton() const { return m_report; }
    QPushButton* handoverButton() const { return m_handover; }
    QPushButton* historyLink() const { return m_history; }
    // The value of a row of the side panel by its label ("上岗时间:" ...).
    QString infoValue(const QString& label) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    QWidget* buildSidePanel();

    GoodsSaleStatisticController* m_controller;
    PageSubHeader* m_header;
    QVBoxLayout* m_figures;
    QPushButton* m_report = nullptr;
    QPushButton* m_handover = nullptr;
    QPushButton* m_history = nullptr;
    QPointer<RatioGrid> m_cards, m_saleGrid, m_payGrid;
    QPixmap m_background;
};
