'use strict';
// Order look-ups, clerk list, hand-over history, payment checks and coupons.

const clock = require('../clock');
const E = require('../entities');
const { Refusal } = require('../http');
const { real, toNumber, clone, Real } = require('../json');
const { pageOf, newestFirst } = require('../paging');
const { round2 } = require('../store');
const { SMS_CODE } = require('./login');

const OPEN_STATUSES = ['opening', 'init', 'unpaid'];
const SMS_WAIT_SECONDS = 60;

module.exports = function orderRoutes(router, app) {
  const { store } = app;
  const opts = { auth: 'signIn' };
  const orders = (shop) => [...shop.orders.values()];

  router.get('/netty/cashier/order-info/get-using-order-by-table/:tableId', opts, (ctx) => {
    const open = orders(ctx.shop).filter(
      (o) => o.tableId === ctx.params.tableId && !o.masterId && OPEN_STATUSES.includes(o.status),
    );
    return open.length ? clone(newestFirst(open)[0]) : null;
  });

  router.get('/netty/cashier/order-info/get-by-id/:orderId', opts, (ctx) => clone(ctx.shop.orders.get(ctx.params.orderId) || null));

  router.get('/netty/cashier/order-info/get-by-order-no/:orderNo', opts, (ctx) =>
    clone(orders(ctx.shop).find((o) => o.orderNo === ctx.params.orderNo) || null),
  );

  router.get('/netty/cashier/order-info/page/:page/size/:size', opts, (ctx) => {
    const since = toNumber(ctx.query.geCreatedAt);
    const memberId = ctx.query.memberId ? String(ctx.query.memberId) : null;
    const found = orders(ctx.shop).filter(
      (o) => (since === null || (toNumber(o.createdAt) || 0) >= since) && (!memberId || o.memberId === memberId),
    );
    const page = pageOf(newestFirst(found), ctx.params.page, ctx.params.size);
    page.list = page.list.map(clone);
    return page;
  });

  router.get('/netty/cashier/login/get-list', opts, (ctx) =>
    store.clerks
      .filter((c) => c.shops.some((l) => l.shopId === ctx.shop.info.id))
      .map((c) => store.cashierInfo(c, ctx.shop.info.id)),
  );

  function handovers(ctx) {
    const ge = toNumber(ctx.query.geCreatedAt);
    const lt = toNumber(ctx.query.ltCreatedAt);
    const cashierId = ctx.query.cashierId ? String(ctx.query.cashierId) : null;
    return ctx.shop.handovers.filter((h) => {
      const t = toNumber(h.endTime) || 0;
      return (ge === null || t >= ge) && (lt === null || t < lt) && (!cashierId || h.cashierId === cashierId);
    });
  }

  function handoverRecord(h) {
    const found = h.cashierSnap ? null : store.clerkById(h.cashierId);
    return E.make(E.HandoverWorkRecord, {
      ...h,
      cashierSnap: h.cashierSnap || (found ? { id: h.cashierId, name: found.clerk.name, code: found.link.code, telephone: found.clerk.account } : null),
    });
  }

  router.get('/netty/shop-handover/page/:page/size/:size', opts, (ctx) => {
    const page = pageOf(newestFirst(handovers(ctx), 'endTime'), ctx.params.page, ctx.params.size);
    page.list = page.list.map(handoverRecord);
    return page;
  });

  // The totals of a time range: every amount and count summed, the pay type
  // and sale type rows summed per id.
  router.get('/netty/shop-handover/sum', opts, (ctx) => {
    const records = handovers(ctx).map(handoverRecord);
    const total = E.make(E.HandoverWorkRecord, { shopId: ctx.shop.info.id });
    const add = (into, from) => {
      for (const [k, v] of Object.entries(from)) {
        if (typeof v === 'number' && typeof into[k] === 'number') into[k] += v;
        else if (v instanceof Real && into[k] instanceof Real) into[k] = real(round2(into[k].value + v.value));
      }
    };
    for (const r of records) {
      add(total, r);
      for (const key of ['paymentList', 'saleTypeList']) {
        for (const row of r[key]) {
          const same = total[key].find((x) => x.id === row.id);
          if (same) add(same, row);
          else total[key].push(clone(row));
        }
      }
    }
    total.startTime = records.length ? Math.min(...records.map((r) => r.startTime || 0)) : null;
    total.endTime = records.length ? Math.max(...records.map((r) => r.endTime || 0)) : null;
    return total;
  });

  router.get('/netty/wx-pay/query-scan-pay/:paymentId', opts, (ctx) =>
    app.payments.status(ctx.params.paymentId, ctx.query.orderId ? String(ctx.query.orderId) : null),
  );

  router.post('/netty/verify-pay-sms/send/:memberId', opts, (ctx) => {
    if (!store.memberById(ctx.params.memberId)) throw new Refusal(103, 'no such member');
    return SMS_WAIT_SECONDS;
  });

  // Paid from the member's balance once the SMS code matches.
  router.post('/netty/verify-pay-sms/check/:memberId', opts, (ctx) => {
    const b = ctx.body || {};
    const m = store.memberById(String(ctx.params.memberId).trim());
    if (!m) throw new Refusal(103, 'no such member');
    if (String(b.smsCode || '') !== SMS_CODE) throw new Refusal(311, 'wrong verification code');
    const amount = toNumber(b.payAmount) || 0;
    if (toNumber(m.amount) + 1e-9 < amount) throw new Refusal(306, 'balance too low');
    m.amount = real(round2(toNumber(m.amount) - amount));
    app.effects.walletRecord(m, 'consume', -amount, amount, b.orderId ? String(b.orderId) : null, ctx.shop.info.id, '验证码支付');
    return 1;
  });

  router.get('/netty/merchant/coupon/get-by-code/:code', opts, (ctx) => {
    const entry = store.merchant.coupons.find((c) => c.code === ctx.params.code);
    if (!entry) throw new Refusal(541, 'coupon invalid');
    if (entry.used) throw new Refusal(540, 'coupon already used');
    if (entry.coupon.expireTime && entry.coupon.expireTime < clock.now()) throw new Refusal(542, 'coupon expired');
    return E.make(E.CouponInfo, entry.coupon);
  });
};
