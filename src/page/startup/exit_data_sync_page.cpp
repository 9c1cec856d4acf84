/*
 * Shows how many changes are left to send while the till signs out, and offers a way to leave
 * early. The number comes from the controller's remaining value through a listener, and the button
 * starts the controller's logout(). The page only displays and forwards; it does no sending
 * itself.
 */
#include "page/startup/exit_data_sync_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/page_background.h"
#include "controller/startup/exit_data_sync_controller.h"
#include "utils/async_utils.h"
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ExitDataSyncPage::ExitDataSyncPage(QWidget* parent)
    : QWidget(parent), m_controller(Registry::instance().find<ExitDataSyncController>()), m_background(PageBackground::load())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(3);
    auto* title = new QLabel(QStringLiteral("同步云端数据"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(MyThemeData::font(Scale::w(48), 700));
    title->setStyleSheet(QStringLiteral("color: white;"));
    col->addWidget(title);
    col->addSpacing(Scale::wi(40));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setFont(MyThemeData::font(Scale::w(120), 700));
    m_count->setStyleSheet(QStringLiteral("color: white;"));
    col->addWidget(m_count);
    col->addSpacing(Scale::wi(24));
    auto* line = new QLabel(QStringLiteral("正在与云服务器同步"), this);
    line->setObjectName(QStringLiteral("line"));
    line->setAlignment(Qt::AlignCenter);
    line->setFont(MyThemeData::font(Scale::w(28)));
    line->setStyleSheet(QStringLiteral("color: #DDE6EE;"));
    col->addWidget(line);
    col->addSpacing(Scale::wi(60));
    m_leave = new QPushButton(QStringLiteral("取消同步，直接退出"), this);
    m_leave->setObjectName(QStringLiteral("leave"));
    m_leave->setFont(MyThemeData::font(Scale::w(30)));
    m_leave->setFixedSize(Scale::wi(420), Scale::wi(80));
    m_leave->setStyleSheet(PublicStyle::getThemeTextButtonStyle(theme));
    col->addWidget(m_leave, 0, Qt::AlignHCenter);
    col->addStretch(4);

    // The layout is complete by now, so a page without a controller can still be painted. The code
    // below reads m_controller directly and relies on this return.
    if (!m_controller)
        return;
    QPointer<ExitDataSyncController> ctl(m_controller);
    connect(m_leave, &QPushButton::clicked, this, [ctl] {
        // The slot cannot await logout(), so spawn takes it over; the click returns without
        // waiting for the sign-out to end.
        if (ctl)
            spawn(ctl->logout(), "exit-sync sign-out");
    });
    // Inside this constructor the name show means this lambda, not QWidget::show(). It is
    // registered for later changes and then called once, so that the label has a number from the
    // start, "12" for a remaining value of 12.
    auto show = [this] { m_count->setText(QString::number(m_controller->remaining.get())); };
    m_controller->remaining.listen(this, show);
    show();
}

void ExitDataSyncPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
