/*
 * Builds the bar of a secondary page: a back button, a title fixed at construction, and a
 * HeaderActionRow that takes the remaining width and does the live updating. The sources are moved
 * on to that row, as nothing here reads them afterwards.
 */
#include "components/shared/headers/page_sub_header.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/headers/header_action_row.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PageSubHeader::PageSubHeader(MainController* controller, const QString& title, HeaderSources sources, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(20), Scale::hi(10), Scale::wi(20), 0);
    row->setSpacing(Scale::wi(20));
    m_back = HeaderActionRow::roundButton(0xE6E4, QStringLiteral("back"), this);
    row->addWidget(m_back);
    m_title = new QLabel(title + QStringLiteral(" | 当前版本:") + AppInfo::version, this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(MyThemeData::font(Scale::w(26), 400, QStringLiteral("AimamaPuHuiTi")));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(m_title);
    m_actions = new HeaderActionRow(controller, std::move(sources), Scale::h(50), this);
    row->addWidget(m_actions, 1);
    // The bar's height follows the vertical scale and includes the 10 px top margin.
    setFixedHeight(Scale::hi(50) + Scale::hi(10));
    // The navigator is looked up at click time, and without one the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [] {
        if (auto* nav = Navigator::find())
            nav->back();
    });
}

QString PageSubHeader::titleText() const { return m_title->text(); }
