#pragma once
// The member drawer of the selling screens, the table page and the checkout: the member of the
// order shown over the right part of the host (all but 710 design units of the width) on a dimmed
// barrier; a tap on the barrier closes it. It shows one member like the member panel (no cards,
// no "退出会员"); its top-up runs the shared after-top-up step and then shows the reloaded member.
#include "common/observable.h"
#include "model/member_info_entity.h"
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class MemberDetailView;

class MemberListDrawer : public QWidget {
    Q_OBJECT
public:
    // Covers host (its parent); hidden until open().
    explicit MemberListDrawer(QWidget* host);

    Observable<MemberInfoEntity> member;

    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    QWidget* panel() const { return m_panel; }
    MemberDetailView* detail() const { return m_detail; }
    // "充值": the top-up of the shown member; the drawer shows the reloaded member afterwards.
    QCoro::Task<void> topUp();

    // The drawer of the window that holds context (made on first use).
    static MemberListDrawer* of(QWidget* context);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rebuild();
    void place();
    QWidget* m_panel;
    MemberDetailView* m_detail = nullptr;
};
