'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fixtures = require('../lib/fixtures');
const E = require('../lib/entities');

const data = fixtures.load(path.join(__dirname, '..', 'fixtures'), Date.now());

const SHOP_ENTITIES = {
  goods: E.GoodsInfo,
  categories: E.Category,
  units: E.Unit,
  timeSpans: E.TimeSpanShow,
  reckonRules: E.TableReckonRules,
  memberCharges: E.MemberCharge,
  shopGuides: E.SalesClerk,
  memberCardConfigs: E.MemberCardConfig,
  areas: E.Area,
  tables: E.TableInfo,
  devices: E.DeviceInfo,
  productAugment: E.GoodsAugment,
  productRecipe: E.GoodsAugment,
  couponTemplates: E.CouponTemplate,
  promotions: E.SalePromotion,
  labelTemplates: E.LabelTemplate,
  customers: E.CustomerInfo,
  customerEntries: E.CustomerAccountDetail,
  deposits: E.DepositInfo,
  handovers: E.HandoverWorkRecord,
  batches: E.GoodsStockBatch,
};

function ean13Valid(code) {
  if (!/^\d{13}$/.test(code)) return false;
  let sum = 0;
  for (let i = 0; i < 12; i++) sum += Number(code[i]) * (i % 2 ? 3 : 1);
  return (10 - (sum % 10)) % 10 === Number(code[12]);
}

test('every fixture key is a key the till reads (no typos)', () => {
  const unknown = [];
  for (const shop of data.shops) {
    unknown.push(...E.unknownKeys(E.ShopInfo, shop.info, `${shop.info.id}.info`));
    for (const [kind, ent] of Object.entries(SHOP_ENTITIES)) {
      shop.lists[kind].forEach((x, i) => unknown.push(...E.unknownKeys(ent, x, `${shop.info.id}.${kind}[${i}]`)));
    }
    unknown.push(...E.unknownKeys(E.CashPrinterConfig, shop.singles.receiptSales, `${shop.info.id}.receiptSales`));
    unknown.push(...E.unknownKeys(E.CashConfig, shop.singles.currency, `${shop.info.id}.currency`));
    unknown.push(...E.unknownKeys(E.ShopScoreConfig, shop.singles.shopScoreConfig, `${shop.info.id}.shopScoreConfig`));
  }
  const m = data.merchant;
  m.payTypes.forEach((x, i) => unknown.push(...E.unknownKeys(E.PayTypeInfo, x, `payTypes[${i}]`)));
  m.memberLevels.forEach((x, i) => unknown.push(...E.unknownKeys(E.MemberLevel, x, `memberLevels[${i}]`)));
  m.memberCardTemplates.forEach((x, i) => unknown.push(...E.unknownKeys(E.MemberCardInfo, x, `memberCardTemplates[${i}]`)));
  m.library.forEach((x, i) => unknown.push(...E.unknownKeys(E.GoodsInfo, x, `library[${i}]`)));
  m.coupons.forEach((x, i) => unknown.push(...E.unknownKeys(E.CouponInfo, x.coupon, `coupons[${i}]`)));
  m.members.forEach(({ registerShopId, ...x }, i) => unknown.push(...E.unknownKeys(E.MemberInfo, x, `members[${i}]`)));
  m.walletRecords.forEach((x, i) => unknown.push(...E.unknownKeys(E.MemberWalletRecord, x, `walletRecords[${i}]`)));
  m.cardRecords.forEach(({ cardId, ...x }, i) => unknown.push(...E.unknownKeys(E.MemberWalletRecord, x, `cardRecords[${i}]`)));
  assert.deepEqual(unknown, []);
});

test('the catalogue is consistent: valid unique bar codes, known categories, units and references', () => {
  const problems = [];
  const allCodes = new Map();
  let goodsCount = 0;
  for (const shop of data.shops) {
    const L = shop.lists;
    const id = shop.info.id;
    const cats = new Map(L.categories.map((c) => [c.id, c]));
    const trees = new Set(L.categories.map((c) => (c.pid ? `${c.pid}.${c.id}` : c.id)));
    for (const c of L.categories) if (c.pid && (!cats.has(c.pid) || cats.get(c.pid).pid)) problems.push(`${id}: category ${c.id} is not second level under a top one`);
    const units = new Set(L.units.map((u) => u.name));
    const skus = new Map();
    for (const g of L.goods) {
      goodsCount += 1;
      if (!trees.has(g.categoryId)) problems.push(`${id}: ${g.id} has unknown category ${g.categoryId}`);
      if (!units.has(g.unitName)) problems.push(`${id}: ${g.id} has unknown unit ${g.unitName}`);
      if (!g.skuList || g.skuList.length === 0) problems.push(`${id}: ${g.id} has no SKU`);
      for (const s of g.skuList || []) {
        skus.set(s.id, s);
        if (s.skuUnitName && !units.has(s.skuUnitName)) problems.push(`${id}: ${s.id} has unknown unit ${s.skuUnitName}`);
        if (!ean13Valid(s.barCode)) problems.push(`${id}: ${s.id} bar code ${s.barCode} is no valid EAN-13`);
        if (allCodes.has(s.barCode)) problems.push(`${s.barCode} used twice`);
        allCodes.set(s.barCode, s.id);
      }
    }
    const recipes = new Map(L.productRecipe.map((r) => [r.id, new Set(r.content.map((c) => c.id))]));
    for (const g of L.goods) {
      for (const r of g.recipeInfoMap || []) {
        if (!recipes.has(r.id)) problems.push(`${id}: ${g.id} offers unknown recipe group ${r.id}`);
        else for (const o of r.content || []) if (!recipes.get(r.id).has(o)) problems.push(`${id}: ${g.id} offers unknown option ${o}`);
      }
    }
    const areas = new Set(L.areas.map((a) => a.id));
    const rules = new Set(L.reckonRules.map((r) => r.id));
    for (const t of L.tables) {
      if (!areas.has(t.areaId)) problems.push(`${id}: table ${t.id} in unknown area`);
      for (const r of t.reckonIds || []) if (!rules.has(r)) problems.push(`${id}: table ${t.id} names unknown rule ${r}`);
      for (const b of t.bindProductList || []) if (!skus.has(b.skuId) || skus.get(b.skuId).barCode !== b.barCode) problems.push(`${id}: table ${t.id} binds unknown goods`);
    }
    for (const p of L.promotions) {
      for (const r of p.relationSnap || []) {
        if (p.relationType === 'product' && (!skus.has(r.skuId) || skus.get(r.skuId).barCode !== r.barCode)) problems.push(`${id}: promotion ${p.id} names unknown goods`);
        if (p.relationType === 'category' && !cats.has(r.id)) problems.push(`${id}: promotion ${p.id} names unknown category ${r.id}`);
      }
    }
    for (const b of L.batches) if (!skus.has(b.skuId)) problems.push(`${id}: batch ${b.id} of unknown SKU`);
    for (const o of L.orders) for (const [skuId] of o.lines) if (!skus.has(skuId)) problems.push(`${id}: order ${o.id} sells unknown SKU ${skuId}`);
  }
  const codes = new Set(data.merchant.library.flatMap((g) => g.skuList.map((s) => s.barCode)));
  for (const c of codes) if (!ean13Valid(c) || allCodes.has(c)) problems.push(`library code ${c} invalid or in a catalogue`);
  assert.deepEqual(problems, []);
  assert.ok(goodsCount >= 30 && goodsCount <= 100, `${goodsCount} goods`);
});

test('every pay type the till knows is offered', () => {
  const kinds = data.merchant.payTypes.map((p) => p.payType).sort();
  assert.deepEqual(kinds, ['accounting', 'aliPay', 'bank', 'cardPay', 'cash', 'cloudQkPay', 'deposit', 'mingLi', 'scanCode', 'verifyPay', 'virtual', 'wechatPay']);
});
