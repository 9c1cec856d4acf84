/*
 * Shows the wait for one payment step and turns the payment service's state into a line of text
 * and two buttons. The constructor builds the box, then subscribes to the service's status text
 * and retry flag; both lead to sync(), which reads the current values afresh. A paid signal with
 * this step's id finishes the dialog with true, while the cancel button ends it through
 * DialogHost::cancel.
 */
#include "components/checkout/loading_pay_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/bouncing_dots.h"
#include "components/checkout/pay_dialog_frame.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_host.h"
#include "service/pay_service.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadingPayDialog::LoadingPayDialog(OrderEntityPaymentList row, QWidget* parent) : QWidget(parent), m_row(std::move(row))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(500), -1, -1, QColor(0xF2F2F2), this);
    outer->addWidget(box);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(40), Scale::hi(50), Scale::wi(40), Scale::hi(40));
    col->setSpacing(Scale::hi(24));
    auto* icon = new QLabel(box);
    icon->setPixmap(Utils::cashFontIcon(0xE68F, QColor(0xFF5722), Scale::w(120)));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addWidget(new BouncingDots(QColor(0xFF5722), Scale::w(22), box), 0, Qt::AlignHCenter);
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(MyThemeData::font(Scale::sp(28)));
    col->addWidget(m_status);
    m_query = PayDialogFrame::waitButton(QStringLiteral("重新查询支付结果"), false, box);
    m_query->setObjectName(QStringLiteral("query"));
    m_cancel = PayDialogFrame::waitButton(QStringLiteral("取消支付"), true, box);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    col->addWidget(m_query);
    col->addWidget(m_cancel);
    box->body()->addLayout(col);

    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_query, &QPushButton::clicked, this, [this] {
        if (PayService::to())
            spawn([](OrderEntityPaymentList row) -> QCoro::Task<void> {
                auto* pay = PayService::to();
                if (!pay)
                    co_return;
                auto q = pay->searchPayStatusByPaymentId(row);
                co_await std::move(q);
            }(m_row), "payment query");
    });
    if (auto* pay = PayService::to()) {
        pay->payStatusText.listen(this, [this] { sync(); });
        pay->canRetry.listen(this, [this] { sync(); });
        connect(pay, &PayService::stepPaid, this, [this](const QString& id) {
            // The signal carries the id of whichever step was paid, so another step's success must
            // not close this wait.
            if (id == m_row.id)
                DialogHost::finish(this, true);
        });
    }
    // The first call shows the state the service already has, since the listeners above are there
    // for later changes.
    sync();
}

// Both buttons follow the one retry flag, so neither a new query nor leaving is possible while the
// service is still waiting. Without a service both stay disabled and the text is empty.
void LoadingPayDialog::sync()
{
    const PayService* pay = PayService::to();
    const bool retry = pay && pay->canRetry.get();
    m_query->setEnabled(retry);
    m_cancel->setEnabled(retry);
    const QString text = pay ? pay->payStatusText.get() : QString();
    // 420 is the room inside the box: 500 wide less two side margins of 40. A longer text ends in
    // an ellipsis.
    m_status->setText(QFontMetrics(m_status->font()).elidedText(text, Qt::ElideRight, Scale::wi(420)));
}

void loadingPayDialog(OrderEntityPaymentList row)
{
    auto* content = new LoadingPayDialog(std::move(row));
    DialogMask* mask = DialogHost::open(nullptr, content, false);
    mask->setEscapeCloses(false);
}
