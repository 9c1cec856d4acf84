/*
 * Holds one upper limit for line quantities; allows and cut both decide through refusal, then
 * toast its text.
 */
#include "controller/shared/quantity_bound.h"
#include "utils/toast_utils.h"

QString QuantityBound::refusal(double q, bool weight)
{
    // Negative figures pass, as only the upper side is checked; NaN fails the comparison and is
    // refused.
    if (q <= max)
        return QString();
    return weight ? QStringLiteral("重量不能超过%1").arg(max) : QStringLiteral("数量不能超过%1").arg(max);
}

bool QuantityBound::allows(double q, bool weight)
{
    const QString why = refusal(q, weight);
    if (why.isEmpty())
        return true;
    ToastUtils::toastInfo(why);
    return false;
}

double QuantityBound::cut(double q, bool weight)
{
    const QString why = refusal(q, weight);
    if (why.isEmpty())
        return q;
    ToastUtils::toastInfo(why + QStringLiteral("，已改为%1").arg(max));
    return max;
}
