'use strict';
// The mutable state of the stand-in: the demo data (reset to the seed on
// request) and the sessions (kept in the data directory across restarts, so
// a till that signed in before a restart stays signed in).

const clock = require('./clock');
const fs = require('node:fs');
const path = require('node:path');
const { clone, real, toNumber, stringify, parse, Real } = require('./json');
const E = require('./entities');
const { md5hex } = require('./keys');
const fixtures = require('./fixtures');

const SESSIONS_FILE = 'sessions.json';

function round2(n) {
  return Math.round((n + Number.EPSILON) * 100) / 100;
}

function orderNoAt(ms, seq) {
  const d = new Date(ms);
  const p = (n, w = 2) => String(n).padStart(w, '0');
  return (
    `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}` +
    p(seq, 7)
  );
}

class Store {
  constructor({ fixturesDir, dataDir, now = Date.now }) {
    this.fixturesDir = fixturesDir;
    this.dataDir = dataDir;
    this.now = now;
    this.reset({ keepSessions: true, loadSessions: true });
  }

  reset({ keepSessions = false, loadSessions = false } = {}) {
    const raw = fixtures.load(this.fixturesDir, this.now());
    this.merchant = raw.merchant;
    this.merchantId = raw.shops.length ? raw.shops[0].info.merchantId : 'm0';
    this.shops = new Map();
    for (const s of raw.shops) this.shops.set(s.info.id, this.buildShop(s));
    this.clerks = this.merchant.clerks.map((c) => ({ ...c, passwordMd5: md5hex(c.password), authMd5: c.authPassword ? md5hex(c.authPassword) : null }));
    for (const m of this.merchant.members) this.fixMember(m);
    this.payments = new Map();
    this.seq = 0;
    if (loadSessions) this.sessions = this.readSessions();
    else if (!keepSessions) this.sessions = emptySessions();
    this.saveSessions();
  }

  buildShop(s) {
    const shop = { info: s.info, singles: s.singles, terminals: {} };
    for (const [k, v] of Object.entries(s.lists)) shop[k] = v;
    shop.orders = new Map();
    let seq = 1;
    for (const o of s.lists.orders) {
      const order = this.expandOrder(shop, o, seq++);
      shop.orders.set(order.id, order);
    }
    shop.reservations = [];
    shop.stockDocs = [];
    shop.handovers = s.lists.handovers.map((h) => ({ shopId: s.info.id, ...h }));
    return shop;
  }

  fixMember(m) {
    if (m.registerShopId) {
      const shop = this.shops.get(m.registerShopId);
      if (shop) {
        m.registerShopInfo = { id: shop.info.id, shopName: shop.info.shopName, address: shop.info.address, phone: shop.info.phone };
      }
      delete m.registerShopId;
    }
  }

  // ---- sessions -------------------------------------------------------------

  readSessions() {
    try {
      const s = parse(fs.readFileSync(path.join(this.dataDir, SESSIONS_FILE), 'utf8'));
      return { ...emptySessions(), ...s };
    } catch {
      return emptySessions();
    }
  }

  saveSessions() {
    fs.mkdirSync(this.dataDir, { recursive: true });
    fs.writeFileSync(path.join(this.dataDir, SESSIONS_FILE), stringify(this.sessions, 2));
  }

  // ---- lookups ---------------------------------------------------------------

  shop(id) {
    return this.shops.get(id) || null;
  }

  clerkByAccount(account) {
    return this.clerks.find((c) => c.account === account) || null;
  }

  // The clerk record of a clerk in one shop, as the backend describes it.
  cashierInfo(clerk, shopId) {
    const link = clerk.shops.find((s) => s.shopId === shopId);
    if (!link) return null;
    return E.make(E.CashierInfo, {
      id: link.id,
      employeeSnap: { name: clerk.name, code: link.code, telephone: clerk.account },
      shopId,
      deviceId: null,
      merchantId: this.merchantId,
      menuSnap: { Cashier: { sales: { order: link.rights || [] } } },
      code: link.code,
      authCode: null,
      maxDiscountAmount: link.maxDiscountAmount || 0,
    });
  }

  clerkById(cashierId) {
    for (const c of this.clerks) {
      const link = c.shops.find((s) => s.id === cashierId);
      if (link) return { clerk: c, link };
    }
    return null;
  }

  shopInfo(shopId) {
    const shop = this.shop(shopId);
    return shop ? E.make(E.ShopInfo, shop.info) : null;
  }

  payType(shop, payType) {
    return this.merchant.payTypes.find((p) => p.payType === payType) || null;
  }

  payTypeId(shopId, p) {
    return `${shopId}-${p.id}`;
  }

  memberById(id) {
    return this.merchant.members.find((m) => m.id === id) || null;
  }

  memberLevel(id) {
    return this.merchant.memberLevels.find((l) => l.id === id) || null;
  }

  memberInfo(m) {
    if (!m) return null;
    const level = this.memberLevel(m.levelId);
    return E.make(E.MemberInfo, { ...m, levelInfo: level ? { ...level } : null });
  }

  findSku(shop, skuId) {
    for (const g of shop.goods) {
      const sku = (g.skuList || []).find((s) => s.id === skuId);
      if (sku) return { goods: g, sku };
    }
    return null;
  }

  nextId(prefix) {
    this.seq += 1;
    return `${prefix}${clock.now().toString(36)}${String(this.seq).padStart(4, '0')}`;
  }

  // ---- seeded orders ---------------------------------------------------------

  // A fixture order names SKUs and quantities; the full order with its lines,
  // member prices, totals, payments and snapshots is worked out here.
  expandOrder(shop, o, seq) {
    const shopId = shop.info.id;
    const member = o.memberId ? this.merchant.members.find((m) => m.id === o.memberId) : null;
    const level = member ? this.merchant.memberLevels.find((l) => l.id === member.levelId) : null;
    const clerkRef = this.merchant.clerks
      .map((c) => ({ c, link: c.shops.find((s) => s.id === o.cashierId) }))
      .find((x) => x.link);
    const categoryName = (id) => {
      const top = String(id || '').split('.').pop();
      const cat = shop.categories.find((c) => c.id === top);
      return cat ? cat.name : '';
    };
    const cartList = [];
    let origin = 0;
    let total = 0;
    let cost = 0;
    o.lines.forEach(([skuId, number], i) => {
      const found = (() => {
        for (const g of shop.goods) {
          const sku = (g.skuList || []).find((s) => s.id === skuId);
          if (sku) return { g, sku };
        }
        throw new Error(`order ${o.id}: unknown SKU ${skuId}`);
      })();
      const { g, sku } = found;
      const n = toNumber(number);
      const list = toNumber(sku.salePrice);
      let price = list;
      if (level) {
        const key = { member: 'memberPrice', member2: 'memberPrice2', member3: 'memberPrice3', member4: 'memberPrice4' }[level.discountType];
        if (key && sku[key] !== undefined && sku[key] !== null) price = toNumber(sku[key]);
        if (level.discountType === 'ratio') price = round2(list * toNumber(level.discountRatio || 1));
      }
      const lineTotal = round2(price * n);
      const lineOrigin = round2(list * n);
      origin += lineOrigin;
      total += lineTotal;
      cost += toNumber(sku.costPrice || 0) * n;
      cartList.push({
        id: `${o.id}l${i + 1}`,
        name: g.name,
        unitName: sku.skuUnitName || g.unitName,
        productId: g.id,
        skuId: sku.id,
        salePrice: price,
        originPrice: list,
        memberPrice: sku.memberPrice,
        memberPrice2: sku.memberPrice2,
        totalPrice: lineTotal,
        totalOriginPrice: lineOrigin,
        costPrice: sku.costPrice || 0,
        totalCostPrice: round2(toNumber(sku.costPrice || 0) * n),
        discountPrice: round2(lineTotal - lineOrigin),
        categoryId: g.categoryId,
        categoryName: categoryName(g.categoryId),
        barCode: sku.barCode,
        spuCode: g.spuCode,
        number: n,
        isDecimal: g.typeEnum === 'weight' ? 1 : 0,
        isStock: g.isStock || 0,
        isExtendUnit: sku.isExtendUnit || 0,
        skuUnitRatio: sku.skuUnitRatio || 1,
        typeEnum: g.typeEnum || 'normal',
        skuValue: sku.specSnap || null,
      });
    });
    total = round2(total);
    origin = round2(origin);
    const status = o.status || 'closed';
    const payments = (o.payments || []).map((p, i) => {
      const pt = this.merchant.payTypes.find((x) => x.payType === p.payType);
      const received = p.received !== undefined ? toNumber(p.received) : total;
      return {
        id: `${o.id}p${i + 1}`,
        orderId: o.id,
        payType: p.payType,
        payTypeId: pt ? `${shopId}-${pt.id}` : null,
        memberId: member ? member.id : null,
        payName: pt ? pt.payName : p.payType,
        authCode: p.authCode || null,
        amount: total,
        received,
        changeFee: round2(received - total),
        status: 1,
        isIdeal: pt ? pt.isIdeal || 0 : 0,
        isOpenCashDrawer: pt ? pt.isOpenCashDrawer || 0 : 0,
        tradeNumber: p.tradeNumber || null,
        createdAt: o.createdAt + 60000,
      };
    });
    const table = o.tableId ? shop.tables.find((t) => t.id === o.tableId) : null;
    const terminal = { id: md5hex(`demo-${shopId}`), name: '前台收银', macId: `demo-${shopId}` };
    const memberDiscount = round2(total - origin);
    return E.make(E.Order, {
      id: o.id,
      orderNo: orderNoAt(o.createdAt, seq * 7919),
      shopId,
      shopSnap: { id: shopId, shopName: shop.info.shopName, logo: shop.info.logo, shopCode: shop.info.shopCode },
      merchantId: shop.info.merchantId,
      cashierId: o.cashierId,
      cashierSnap: clerkRef
        ? { id: o.cashierId, name: clerkRef.c.name, code: clerkRef.link.code, telephone: clerkRef.c.account }
        : null,
      serialNo: o.serialNo || String(seq),
      status,
      isMaster: table ? 1 : 0,
      orderType: 'cashier',
      sendType: table ? 'table' : 'normal',
      productType: 'product',
      cartList,
      originAmount: origin,
      productAmount: origin,
      payAmount: new Real(total),
      amount: total,
      totalCostPrice: round2(cost),
      tableId: table ? table.id : null,
      familiarizeId: (o.payments || []).find((p) => p.payType === 'accounting') ? o.payments.find((p) => p.payType === 'accounting').authCode : null,
      tableParty: table
        ? {
            id: `${o.id}tp`,
            orderId: o.id,
            tableId: table.id,
            shopId,
            status: status === 'closed' ? 'closed' : 'opening',
            tableName: table.name,
            counts: o.counts || 1,
            reckonId: null,
            openTime: o.createdAt,
            endTime: status === 'closed' ? o.createdAt + 5400000 : null,
          }
        : null,
      discountAmount: memberDiscount,
      discountAmountList: memberDiscount
        ? [{ id: 'memberDiscount', type: 'memberDiscount', name: '会员优惠', amount: memberDiscount, relationList: [] }]
        : [],
      memberId: member ? member.id : null,
      userId: member ? member.userId : null,
      memberSnap: member
        ? {
            id: member.id,
            name: member.name,
            telephone: member.telephone,
            levelId: member.levelId,
            headImg: member.headImg || '',
            score: member.score,
            amount: member.amount,
            discountRatio: level ? level.discountRatio : null,
            discountType: level ? level.discountType : null,
            levelName: level ? level.name : null,
          }
        : null,
      terminalId: terminal.id,
      terminalSnap: terminal,
      paymentList: payments,
      remark: o.remark || '',
      paidTime: status === 'closed' ? o.createdAt + 60000 : null,
      createdAt: o.createdAt,
      updatedAt: status === 'closed' ? o.createdAt + 60000 : o.createdAt,
    });
  }
}

function emptySessions() {
  return { temporary: {}, signIn: {}, terminals: {} };
}

module.exports = { Store, round2 };
