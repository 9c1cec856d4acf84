/*
 * Lays out the checkout screen: the sub-header on top and, below it, the order, member and payment
 * panels side by side. The three panels are handed the same controller pointer, so they work on
 * one checkout state without the page passing anything between them. The page itself only arranges
 * the widgets and paints the background behind them.
 */
#include "page/checkout/payment_page.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/checkout/payment_member_panel.h"
#include "components/checkout/payment_order_panel.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/payment_controller.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

PaymentPage::PaymentPage(QWidget* parent) : QWidget(parent), m_controller(PaymentController::find())
{
    // Loaded once here, so that a repaint only has to draw it.
    m_background = PageBackground::load();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("订单结算"), HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(14);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    m_order = new PaymentOrderPanel(m_controller, this);
    m_member = new PaymentMemberPanel(m_controller, this);
    m_pay = new PaymentPayPanel(m_controller, this);
    // the middle panel takes what the two fixed panels leave, so the page never grows wider
    // than the screen
    m_member->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_order);
    row->addWidget(m_member, 1);
    row->addWidget(m_pay);
    col->addLayout(row, 1);
}

void PaymentPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Stretched to the whole widget whatever its size, without keeping the picture's proportions.
    p.drawPixmap(rect(), m_background);
}
