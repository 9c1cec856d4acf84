#pragma once
// Pieces the member screens share: the member's head picture, the result row of a member search
// (member tab and member picker), and the texts of a member's profile.
#include "common/json.h"
#include "model/member_info_entity.h"
#include <QString>
#include <functional>

class QLabel;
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
} // namespace MemberViewParts
