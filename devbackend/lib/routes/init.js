'use strict';
// The full download of the shop's master data ("merchant/init").

const E = require('../entities');
const { md5hex } = require('../keys');
const { clone, toNumber } = require('../json');

const GOODS_PAGE_SIZE = 20;

module.exports = function initRoutes(router, app) {
  const { store } = app;
  const base = '/netty/merchant/init';
  const opts = { auth: 'signIn' };

  function shaped(ent, items, shop) {
    return items.map((x) => E.make(ent, { shopId: shop.info.id, merchantId: shop.info.merchantId, ...x }));
  }

  function list(kind, ent, pick) {
    router.get(`${base}/${kind}`, opts, (ctx) => shaped(ent, pick(ctx.shop, ctx), ctx.shop));
  }

  router.get(`${base}/single/terminal`, opts, (ctx) => app.terminalOf(ctx.session));

  router.get(`${base}/product/page/:page`, opts, (ctx) => {
    const page = Math.max(1, Math.trunc(toNumber(ctx.params.page) || 1));
    const goods = ctx.shop.goods.filter((g) => !g.isDel);
    const pages = Math.max(1, Math.ceil(goods.length / GOODS_PAGE_SIZE));
    const slice = goods.slice((page - 1) * GOODS_PAGE_SIZE, page * GOODS_PAGE_SIZE);
    return { list: shaped(E.GoodsInfo, slice, ctx.shop), pages, total: goods.length, current: page, size: GOODS_PAGE_SIZE };
  });

  list('unit', E.Unit, (s) => s.units);
  list('category', E.Category, (s) => s.categories);
  list('productShowEvent', E.TimeSpanShow, (s) => s.timeSpans);
  list('payType', E.PayTypeInfo, (s) => store.merchant.payTypes.map((p) => ({ ...p, id: store.payTypeId(s.info.id, p) })));
  list('reckonRules', E.TableReckonRules, (s) => s.reckonRules);
  list('memberLevel', E.MemberLevel, () => store.merchant.memberLevels);
  list('memberChargeConfig', E.MemberCharge, (s) => s.memberCharges);
  list('shopGuide', E.SalesClerk, (s) => s.shopGuides);
  list('memberCardConfig', E.MemberCardConfig, (s) => s.memberCardConfigs);
  list('area', E.Area, (s) => s.areas);
  list('table', E.TableInfo, (s) => s.tables);
  list('device', E.DeviceInfo, (s) => s.devices);
  list('productAugment', E.GoodsAugment, (s) => s.productAugment);
  list('productRecipe', E.GoodsAugment, (s) => s.productRecipe);
  list('merchantCoupon', E.CouponTemplate, (s) => s.couponTemplates);
  list('salesPromotion', E.SalePromotion, (s) => s.promotions);
  list('labelTemplateConfig', E.LabelTemplate, (s) => s.labelTemplates);

  router.get(`${base}/single/receiptSales`, opts, (ctx) => E.make(E.CashPrinterConfig, ctx.shop.singles.receiptSales || {}));
  router.get(`${base}/single/shop`, opts, (ctx) => store.shopInfo(ctx.shop.info.id));
  router.get(`${base}/single/currency`, opts, (ctx) =>
    E.make(E.CashConfig, { shopId: ctx.shop.info.id, merchantId: ctx.shop.info.merchantId, ...(ctx.shop.singles.currency || {}) }),
  );
  // These two are stored by the till as they come, so they go out as kept.
  router.get(`${base}/single/tableSubscribeConfig`, opts, (ctx) => clone(ctx.shop.singles.tableSubscribeConfig || {}));
  router.get(`${base}/single/shopQueueRules`, opts, (ctx) => {
    const rules = clone(ctx.shop.singles.shopQueueRules || {});
    rules.startNo = Math.trunc(toNumber(rules.startNo) || 0);
    return rules;
  });
  router.get(`${base}/single/shopScoreConfig`, opts, (ctx) => E.make(E.ShopScoreConfig, ctx.shop.singles.shopScoreConfig || {}));

  app.terminalOf = (session) => {
    const known = (store.sessions.terminals[session.shopId] || {})[session.macId];
    return E.make(E.TerminalInfo, known || { id: md5hex(session.macId), name: '收银台', macId: session.macId, isAccept: 1 });
  };
};
