'use strict';
// Members, their wallets and cards (merchant-wide: both demo shops share them).

const clock = require('../clock');
const E = require('../entities');
const { Refusal } = require('../http');
const { real, toNumber } = require('../json');
const { randomHex } = require('../keys');
const { pageOf, newestFirst } = require('../paging');
const { SMS_CODE } = require('./login');

const SMS_WAIT_SECONDS = 60;

module.exports = function memberRoutes(router, app) {
  const { store } = app;
  const opts = { auth: 'signIn' };
  const members = () => store.merchant.members;
  const info = (m) => store.memberInfo(m);

  function member(id) {
    const m = store.memberById(id);
    if (!m) throw new Refusal(103, 'no such member');
    return m;
  }

  router.get('/netty/merchant/user/get-by-telephone/:mobile', opts, (ctx) =>
    info(members().find((m) => m.telephone === ctx.params.mobile) || null),
  );

  router.get('/netty/merchant/user/get-by-id/:memberId', opts, (ctx) => info(store.memberById(ctx.params.memberId)));

  router.get('/netty/merchant/user/get-by-cipher-card/:cardNo', opts, (ctx) => {
    const no = ctx.params.cardNo;
    return info(members().find((m) => m.code === no || (m.cardList || []).some((c) => c.cardNo === no)) || null);
  });

  router.get('/netty/merchant/user/page/:page/size/:size', opts, (ctx) => {
    const word = String(ctx.query.searchWord || '').trim();
    const found = members().filter(
      (m) => !word || [m.name, m.telephone, m.code].some((v) => v && String(v).includes(word)),
    );
    const page = pageOf(newestFirst(found), ctx.params.page, ctx.params.size);
    page.list = page.list.map(info);
    return page;
  });

  router.get('/netty/merchant/user/get-info-by-id/:memberId', opts, (ctx) => {
    const m = member(ctx.params.memberId);
    return E.make(E.MemberBalance, { payAmount: toNumber(ctx.query.payAmount) || 0, balance: m.amount, score: m.score });
  });

  // The till takes this data as a real only: an integer would read as 0.0.
  router.get('/netty/merchant/user/get-balance-by-id/:memberId', opts, (ctx) => real(member(ctx.params.memberId).amount || 0));

  function records(list, m) {
    return list.map((r) =>
      E.make(E.MemberWalletRecord, {
        ...r,
        memberSnap: m
          ? { id: m.id, name: m.name, telephone: m.telephone, sex: m.sex, integral: m.score, walletAmount: m.amount }
          : null,
      }),
    );
  }

  router.get('/netty/merchant/user/deposit/detail/page/:page/size/:size', opts, (ctx) => {
    const id = String(ctx.query.memberId || '');
    const page = pageOf(newestFirst(store.merchant.walletRecords.filter((r) => r.memberId === id)), ctx.params.page, ctx.params.size, 10);
    page.list = records(page.list, store.memberById(id));
    return page;
  });

  router.get('/netty/merchant-card-change-detail/page/:page/size/:size', opts, (ctx) => {
    const id = String(ctx.query.perquisiteId || '');
    const found = store.merchant.cardRecords.filter((r) => r.cardId === id);
    const page = pageOf(newestFirst(found), ctx.params.page, ctx.params.size, 10);
    page.list = records(
      page.list.map(({ cardId, ...r }) => r),
      found.length ? store.memberById(found[0].memberId) : null,
    );
    return page;
  });

  router.post('/netty/merchant/user/send-register/:mobile', opts, () => SMS_WAIT_SECONDS);

  router.post('/netty/merchant/user/add-by-telephone', opts, (ctx) => {
    const b = ctx.body || {};
    const telephone = String(b.telephone || '');
    if (!/^\d{11}$/.test(telephone)) throw new Refusal(103, 'telephone must have 11 digits');
    if (members().some((m) => m.telephone === telephone)) throw new Refusal(501, 'member already registered');
    const needSms = (ctx.shop.singles.currency || {}).registerMemberSms === 1;
    if ((needSms || b.smsCode) && String(b.smsCode || '') !== SMS_CODE) throw new Refusal(311, 'wrong verification code');
    const id = `mb${randomHex(6)}`;
    const code = b.code ? String(b.code) : String(880000 + members().length + 1);
    members().push({
      id,
      merchantId: store.merchantId,
      shopId: ctx.shop.info.id,
      userId: `u${randomHex(6)}`,
      name: b.name ? String(b.name) : null,
      telephone,
      code,
      amount: real(0),
      birthDay: b.birthday ? String(b.birthday) : null,
      score: 0,
      sex: b.sex === undefined || b.sex === null ? 1 : Math.trunc(toNumber(b.sex) || 0),
      consumeAmount: real(0),
      consumeNumber: 0,
      levelId: store.merchant.memberLevels.length ? store.merchant.memberLevels[0].id : '',
      password: b.password ? String(b.password).toLowerCase() : null,
      registerShopInfo: { id: ctx.shop.info.id, shopName: ctx.shop.info.shopName, address: ctx.shop.info.address, phone: ctx.shop.info.phone },
      createdAt: clock.now(),
      cardList: [],
      couponList: [],
    });
    return id;
  });

  router.get('/netty/merchant-card-template/get-list', opts, () =>
    store.merchant.memberCardTemplates.map((t) => E.make(E.MemberCardInfo, t)),
  );

  router.post('/netty/merchant-card-template/free-go-buy/:templateId', opts, (ctx) => {
    const t = store.merchant.memberCardTemplates.find((x) => x.id === ctx.params.templateId);
    if (!t) throw new Refusal(103, 'no such card template');
    const m = member((ctx.body || {}).memberId);
    m.cardList = m.cardList || [];
    if (m.cardList.some((c) => c.cardTemplateId === t.id)) throw new Refusal(333, 'member already holds this card');
    const id = `mc${randomHex(6)}`;
    m.cardList.push({
      id,
      cardTemplateId: t.id,
      merchantId: store.merchantId,
      cardNo: `MC${String(100000 + Math.floor(Math.random() * 900000))}`,
      shopId: ctx.shop.info.id,
      name: t.name,
      amount: real(0),
      sendAmount: real(0),
      paidAmount: real(0),
      startAt: clock.now(),
      expireAt: t.expireAt || null,
      status: 1,
      rechargePerquisite: t.rechargePerquisite || null,
    });
    return id;
  });
};
