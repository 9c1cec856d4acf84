#pragma once
// "余额明细": a member's stored-value movements (or one card's), ten a page from the backend, with
// the order behind a movement on the right on "[查看详情]". Amounts in the short yuan form; a
// movement missing its amount, balance or time shows "-" there. Until the first page is in, a
// ring in the primary colour fills the list's place.
#include "common/json.h"
#include "common/observable.h"
#include "controller/shared/paged_list.h"
#include "model/member_card_info_entity.h"
#include "model/member_info_entity.h"
#include "model/member_wallet_record_entity.h"
#include "model/order_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class RefreshListView;
class QStackedWidget;

class MemberWalletRecordDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    // card: the card's movements ({"perquisiteId"}), else the member's ({"memberId"}).
    MemberWalletRecordDialog(const QString& title, Json query, bool card, QWidget* parent = nullptr);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> showOrder(QString orderId);
    RefreshListView* list() const { return m_list; }
    const std::vector<MemberWalletRecordEntity>& rows() const { return m_rows.get(); }
    const OrderEntity& shownOrder() const { return m_order; }
    // amount|balance|label|time of each row, as shown.
    QStringList rowTexts() const;

    static QString amountText(const std::optional<double>& v);
    static QString timeText(const std::optional<qint64>& ms);

private:
    QCoro::Task<std::vector<MemberWalletRecordEntity>> page(int n);
    QWidget* rowFor(const MemberWalletRecordEntity& r);
    void showDetail();
    Json m_query;
    bool m_card;
    Observable<std::vector<MemberWalletRecordEntity>> m_rows;
    PagedList<MemberWalletRecordEntity> m_pages{m_rows, kPageSize};
    OrderEntity m_order;
    RefreshListView* m_list;
    QStackedWidget* m_listArea;
    QStackedWidget* m_detail;
};

QCoro::Task<void> memberWalletRecordDialog(QWidget* context, MemberInfoEntity member);
