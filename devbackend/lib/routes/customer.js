'use strict';
// On-account customers, deposit vouchers and table reservations.

const clock = require('../clock');
const E = require('../entities');
const { Refusal } = require('../http');
const { real, toNumber, clone } = require('../json');
const { randomHex } = require('../keys');
const { pageOf, newestFirst } = require('../paging');
const { round2 } = require('../store');

const MONTH_MS = 30 * 86400000;

module.exports = function customerRoutes(router, app) {
  const { store } = app;
  const opts = { auth: 'signIn' };

  // A new reservation as a booking backend keeps it: for a table of the shop, on a day, at an
  // arrival time within that day's reach, with a contact; pushed to the shop's tills.
  app.addReservation = (shop, tableId, b) => {
    const table = shop.tables.find((t) => t.id === tableId);
    if (!table) throw new Refusal(103, 'no such table');
    if (typeof b.theDay !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(b.theDay)) throw new Refusal(103, 'a reservation needs its day');
    const at = toNumber(b.accurateTime);
    if (at === null || at <= 0) throw new Refusal(103, 'a reservation needs its arrival time');
    if (!b.name || !b.telephone) throw new Refusal(103, 'a reservation needs a contact');
    if (!/^1\d{10}$/.test(String(b.telephone))) throw new Refusal(103, 'bad telephone');
    const persons = toNumber(b.persons);
    if (persons === null || persons < 1) throw new Refusal(103, 'a reservation needs its party size');
    const deposit = toNumber(b.prePayAmount) || 0;
    if (deposit < 0) throw new Refusal(103, 'a negative deposit');
    const r = E.make(E.TableSubscribe, {
      ...b,
      id: `ts${randomHex(8)}`,
      shopId: shop.info.id,
      tableId: table.id,
      tableName: b.tableName || table.name,
      accurateTime: at,
      persons,
      prePayAmount: real(deposit),
      payType: b.payType || 'cash',
      status: 'waitEffectuate',
      createdAt: toNumber(b.createdAt) || clock.now(),
      updatedAt: clock.now(),
    });
    shop.reservations.push(r);
    app.channel.pushSync(shop.info.id, 'tableSubscribe', 'add', E.make(E.TableSubscribe, clone(r)));
    return r;
  };

  // A customer's totals are those of its entries.
  function customerRecord(shop, c) {
    const entries = shop.customerEntries.filter((e) => e.familiarizeId === c.id);
    const open = entries.filter((e) => e.settleStatus !== 1);
    const sum = (list, key) => round2(list.reduce((a, e) => a + (toNumber(e[key]) || 0), 0));
    return E.make(E.CustomerInfo, {
      merchantId: shop.info.merchantId,
      shopId: shop.info.id,
      ...c,
      unSettleNumber: open.length,
      unSettleAmount: sum(open, 'amount'),
      totalAmount: sum(entries, 'totalAmount'),
      hadSettleAmount: sum(entries.filter((e) => e.settleStatus === 1), 'amount'),
    });
  }

  router.get('/netty/order-familiarize/page/:page/size/:size', opts, (ctx) => {
    const id = String(ctx.query.familiarizeId || '');
    const found = ctx.shop.customerEntries.filter((e) => e.familiarizeId === id);
    const page = pageOf(newestFirst(found), ctx.params.page, ctx.params.size);
    page.list = page.list.map((e) => E.make(E.CustomerAccountDetail, { merchantId: ctx.shop.info.merchantId, shopId: ctx.shop.info.id, ...e }));
    return page;
  });

  router.get('/netty/shop-familiarize/get-by-telephone/:mobile', opts, (ctx) => {
    const c = ctx.shop.customers.find((x) => x.telephone === ctx.params.mobile);
    return c ? customerRecord(ctx.shop, c) : null;
  });

  router.post('/netty/shop-familiarize', opts, (ctx) => {
    const b = ctx.body || {};
    const telephone = String(b.telephone || '');
    if (telephone.length !== 11) throw new Refusal(103, 'telephone must have 11 characters');
    if (!b.name || String(b.name).trim() === '') throw new Refusal(103, 'name is empty');
    // "O" is a person, "P" a company, which is known by its company name.
    if (b.type !== 'O' && b.type !== 'P') throw new Refusal(103, 'type must be O or P');
    if (b.type === 'P' && (!b.companyName || String(b.companyName).trim() === '')) throw new Refusal(103, 'a company needs its name');
    if (ctx.shop.customers.some((c) => c.telephone === telephone)) throw new Refusal(291, 'number already registered');
    const id = `cu${randomHex(6)}`;
    ctx.shop.customers.push({
      id,
      code: `KH${String(ctx.shop.customers.length + 1).padStart(3, '0')}`,
      type: b.type,
      companyName: b.type === 'P' && b.companyName ? String(b.companyName) : null,
      name: String(b.name),
      telephone,
      remark: b.remark ? String(b.remark) : null,
      status: 1,
      creatorId: ctx.session.cashierId,
    });
    return id;
  });

  router.patch('/netty/order-familiarize/log/batch-to-pay', opts, (ctx) => {
    const b = ctx.body || {};
    const ids = Array.isArray(b.ids) ? b.ids.map(String) : [];
    const entries = ctx.shop.customerEntries.filter(
      (e) => ids.includes(e.id) && e.familiarizeId === String(b.familiarizeId || '') && e.settleStatus !== 1,
    );
    if (entries.length === 0) throw new Refusal(103, 'no open entries to settle');
    for (const e of entries) {
      e.settleStatus = 1;
      e.status = 'settled';
      e.settleAmount = real(e.amount);
      e.updatedAt = clock.now();
    }
    return entries.length;
  });

  // ---- deposits ---------------------------------------------------------------

  function depositRecord(shop, d) {
    const m = d.memberId ? store.memberById(d.memberId) : null;
    const clerk = (id) => {
      const found = id ? store.clerkById(id) : null;
      return found ? { id, name: found.clerk.name, code: found.link.code, telephone: found.clerk.account } : null;
    };
    return E.make(E.DepositInfo, {
      shopId: shop.info.id,
      userId: m ? m.userId : null,
      memberSnap: m ? { id: m.id, name: m.name, telephone: m.telephone, headImg: m.headImg || '' } : null,
      operatorSnap: clerk(d.operatorId),
      creatorSnap: clerk(d.creatorId),
      ...d,
      status: d.status === 0 && d.expiredAt && d.expiredAt < clock.now() ? -1 : d.status,
    });
  }

  router.get('/netty/user-stockpile-record/page/:page/size/:size', opts, (ctx) => {
    const q = ctx.query;
    const status = q.status === undefined || q.status === '' ? null : Math.trunc(toNumber(q.status));
    const memberId = q.memberId ? String(q.memberId) : null;
    const found = ctx.shop.deposits
      .map((d) => depositRecord(ctx.shop, d))
      .filter((d) => (status === null || d.status === status) && (!memberId || d.memberId === memberId));
    return pageOf(newestFirst(found), ctx.params.page, ctx.params.size);
  });

  router.post('/netty/user-stockpile-record/store-in/:depositId', opts, (ctx) => {
    const id = ctx.params.depositId;
    if (ctx.shop.deposits.some((d) => d.id === id)) throw new Refusal(419, 'deposit already stored');
    // The till names a new deposit by a 32-digit hexadecimal id, in the path and the body alike.
    if (!/^[0-9a-f]{32}$/i.test(id)) throw new Refusal(103, 'a deposit id has 32 hexadecimal digits');
    const b = ctx.body || {};
    if (b.id !== undefined && b.id !== null && String(b.id) !== id) throw new Refusal(103, 'the body names another deposit');
    if (b.shopId !== ctx.shop.info.id) throw new Refusal(103, 'the deposit belongs to another shop');
    const member = b.memberId ? store.memberById(String(b.memberId)) : null;
    if (!member) throw new Refusal(103, 'a deposit needs a member');
    const lines = Array.isArray(b.productList) ? b.productList : [];
    if (lines.length === 0) throw new Refusal(103, 'a deposit needs goods');
    if (lines.some((l) => !l || !l.skuId || !(toNumber(l.number) > 0))) throw new Refusal(103, 'every line needs its goods and a quantity above 0');
    const asked = Math.trunc(toNumber(b.storeMonth) || 0);
    if (asked < 1 || asked > 12) throw new Refusal(103, 'a deposit is kept 1 to 12 months');
    if (lines.some((l) => l && (l.typeEnum === 'group' || l.typeEnum === 'saleGroup'))) throw new Refusal(491, 'set meals cannot be deposited');
    const months = asked;
    let showCode;
    do showCode = String(600000 + Math.floor(Math.random() * 400000));
    while (ctx.shop.deposits.some((d) => d.showCode === showCode));
    const now = clock.now();
    ctx.shop.deposits.push({
      ...clone(b),
      id,
      showCode,
      storeMonth: months,
      expiredAt: now + months * MONTH_MS,
      status: 0,
      shopId: ctx.shop.info.id,
      operatorId: ctx.session.cashierId,
      creatorId: ctx.session.cashierId,
      createdAt: now,
      creatorAt: now,
      updatedAt: now,
    });
    return 1;
  });

  router.get('/netty/user-stockpile-record/get-effect-by/:code', opts, (ctx) => {
    const d = ctx.shop.deposits.find((x) => x.showCode === ctx.params.code);
    if (!d) return null;
    const rec = depositRecord(ctx.shop, d);
    return rec.status === 0 ? rec : null;
  });

  function depositInEffect(ctx) {
    const d = ctx.shop.deposits.find((x) => x.id === ctx.params.id);
    if (!d) throw new Refusal(103, 'no such deposit');
    if (depositRecord(ctx.shop, d).status !== 0) throw new Refusal(419, 'deposit is not waiting');
    return d;
  }

  // Redeeming (1) or abandoning (-2) ends a deposit that is still waiting.
  function endDeposit(ctx, status) {
    const d = depositInEffect(ctx);
    d.status = status;
    d.operatorId = ctx.session.cashierId;
    if (status === 1) d.operatorAt = clock.now();
    d.updatedAt = clock.now();
    return 1;
  }

  router.patch('/netty/user-stockpile-record/store-out/:id', opts, (ctx) => endDeposit(ctx, 1));
  router.patch('/netty/user-stockpile-record/abandon-out/:id', opts, (ctx) => endDeposit(ctx, -2));

  // ---- reservations ---------------------------------------------------------

  // Reservations live here; every till of the shop (the booking one too) learns of each
  // change through a pushed "tableSubscribe" record.
  function pushReservation(shop, route, r) {
    app.channel.pushSync(shop.info.id, 'tableSubscribe', route, E.make(E.TableSubscribe, clone(r)));
  }

  router.post('/netty/cashier/table-subscribe/table/:tableId', opts, (ctx) => {
    const r = app.addReservation(ctx.shop, ctx.params.tableId, ctx.body || {});
    return r.id;
  });

  function reservation(ctx) {
    const r = ctx.shop.reservations.find((x) => x.id === ctx.params.id);
    if (!r) throw new Refusal(103, 'no such reservation');
    return r;
  }

  router.patch('/netty/cashier/table-subscribe/effect/:id', opts, (ctx) => {
    const r = reservation(ctx);
    if (r.status !== 'waitEffectuate') throw new Refusal(402, 'reservation already used');
    r.status = 'effectuate';
    r.updatedAt = clock.now();
    pushReservation(ctx.shop, 'patch', r);
    return 1;
  });

  router.patch('/netty/cashier/table-subscribe/cancel/:id', opts, (ctx) => {
    const r = reservation(ctx);
    if (r.status !== 'waitEffectuate') throw new Refusal(419, 'reservation is not waiting');
    r.status = 'cancel';
    r.updatedAt = clock.now();
    pushReservation(ctx.shop, 'patch', r);
    return 1;
  });
};
