#pragma once
// Pieces the member screens share: the member's head picture, the result row of a member search
// (member tab and member picker), the texts of a member's profile, and the parts of the panels of
// a member's records (top-ups, card uses) on the orders page.
#include "common/json.h"
#include "model/member_info_entity.h"
#include <QString>
#include <QStringList>
#include <functional>

class PrinterService;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace MemberViewParts {
QLabel* label(const QString& text, double size, const QString& color, QWidget* parent, int weight = 400);
// Round head picture of size design units: the member's picture, else the drawn default head.
QWidget* headPicture(const QString& url, double size, QWidget* parent);
// "未设置" for a missing or empty name, "未绑定" for a missing telephone.
QString nameText(const MemberInfoEntity& m);
QString phoneText(const MemberInfoEntity& m);
QString sexText(const MemberInfoEntity& m);
// yyyy-MM-dd in local time; "-" when absent unless zeroWhenAbsent (the date of time 0).
QString dateText(const std::optional<qint64>& ms, bool zeroWhenAbsent = false);
// One search result: picture, name, telephone, "余额: ", "积分: "; tinted when current.
QWidget* memberRow(const MemberInfoEntity& m, bool current, std::function<void()> onTap, QWidget* parent);
// "交易记录": the member's orders of the last 60 days ({"memberId", "geCreatedAt"}).
Json ordersQuery(const MemberInfoEntity& m);
void openMemberOrders(QWidget* context, const MemberInfoEntity& m);
// Makes panel a white record panel of the object name and returns its column, margins set.
QVBoxLayout* recordPanelColumn(QWidget* panel, const QString& objectName);
// A record panel's heading: title large and bold, then close, which calls onClose if there is one.
QHBoxLayout* recordHeading(const QString& title, QPushButton* close, std::function<void()> onClose, QWidget* panel);
// A panel's dividing line: 1 px light grey, or 2 px of the theme's dark colour under a heading.
QWidget* rule(QWidget* parent, bool strong = false);
// A record panel's first lines: "收银员：", "创建时间：", "终端：", and "备注：" when there is a remark.
QStringList recordHeadLines(const QString& cashierCode, qint64 createdAt, const QString& terminalName, const QString& remark);
template <class Record>
QStringList recordHeadLines(const Record& r)
{
    return recordHeadLines(r.cashierSnap ? r.cashierSnap->code.value_or(QString()) : QString(), r.createdAt.value_or(0),
                           r.terminalSnap ? r.terminalSnap->name.value_or(QString()) : QString(), r.remark.value_or(QString()));
}
// "打印订单" at the foot of a record panel: hands the cash printer to print, or says there is none.
QPushButton* printRecordButton(QWidget* parent, std::function<void(PrinterService&)> print);
// The texts of every label in w, in creation order.
QStringList labelTexts(const QWidget* w);
} // namespace MemberViewParts
