/*
 * Builds one figure card on a panel in the theme's primary colour: the title at the top, the
 * formatted amount with its unit centred between two stretches, the subtitle at the bottom. The
 * constructor fixes every text and the getters read the labels back; the class has no setter, so a
 * new amount needs a new card.
 */
#include "page/handover/work_statistic_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WorkStatisticCard::WorkStatisticCard(const QString& title, const std::optional<QString>& subtitle, double amount, QWidget* parent)
    : RoundedPanel(MyThemeData::lightThemeData().primary, -1, parent)
{
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(28);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(8));
    const QString white = QStringLiteral("color: white; background: transparent;");
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setFont(MyThemeData::font(Scale::sp(26), 700));
    m_title->setStyleSheet(white);
    col->addWidget(m_title);
    col->addStretch(1);
    auto* row = new QHBoxLayout();
    row->setSpacing(Scale::wi(8));
    m_amount = new QLabel(Utils::formatMoneyBySystem(amount), this);
    m_amount->setObjectName(QStringLiteral("cardAmount"));
    m_amount->setFont(MyThemeData::font(Scale::sp(60), 700, QStringLiteral("DIN")));
    m_amount->setStyleSheet(white);
    // Amount and unit share a baseline, so the unit at size 24 stands on the same line as the
    // figures at size 60 instead of floating at their middle.
    row->addWidget(m_amount, 0, Qt::AlignBaseline);
    // The unit word belongs to the yuan sign only.
    m_unit = new QLabel(CashConfigHolder::current().currency == QStringLiteral("￥") ? QStringLiteral("元") : QString(), this);
    m_unit->setObjectName(QStringLiteral("cardUnit"));
    m_unit->setFont(MyThemeData::font(Scale::sp(24)));
    m_unit->setStyleSheet(white);
    row->addWidget(m_unit, 0, Qt::AlignBaseline);
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    // Only nullopt skips the label and leaves m_subtitle null; an empty string still creates one.
    if (subtitle) {
        m_subtitle = new QLabel(*subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        m_subtitle->setFont(MyThemeData::font(Scale::sp(22), 700));
        m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150); background: transparent;"));
        col->addWidget(m_subtitle);
    }
}

QString WorkStatisticCard::titleText() const { return m_title->text(); }
QString WorkStatisticCard::amountText() const { return m_amount->text(); }
QString WorkStatisticCard::unitText() const { return m_unit->text(); }
// A card without a subtitle and one with an empty subtitle both give an empty string.
QString WorkStatisticCard::subtitleText() const { return m_subtitle ? m_subtitle->text() : QString(); }
