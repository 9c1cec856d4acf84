#pragma once
// The page of the customer-display window: advertising on the left, the order on the right.
// It shows what the till sends ("orderEvent", "adEvent") and the advertising settings read from
// the preferences at start; it offers no controls and writes nothing.
#include "model/cash_extend_config_entity.h"
#include "model/order_entity.h"
#include <QWidget>

class AdCarousel;
class SubWindowOrderInfo;

class SubWindowPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultInterval = 4;
    static constexpr qint64 adDelayMs = 3000;
    explicit SubWindowPage(QWidget* parent = nullptr);

    // A message from the till; unknown methods and malformed arguments are dropped.
    void onMessage(const QString& method, const QString& argument);
    const OrderEntity& order() const { return m_order; }
    const QStringList& adList() const { return m_adList; }
    int interval() const { return m_interval; }
    SubWindowOrderInfo* orderInfo() const { return m_info; }
    AdCarousel* carousel() const { return m_carousel; }

private:
    void applyAds();
    void adEvent(const CashExtendConfigScreenConfig& config);
    OrderEntity m_order;
    QStringList m_adList;
    int m_interval = defaultInterval;
    AdCarousel* m_carousel;
    QWidget* m_placeholder;
    SubWindowOrderInfo* m_info;
};
