'use strict';
// The goods library, stock queries and stock documents.

const clock = require('../clock');
const E = require('../entities');
const { Refusal } = require('../http');
const { real, toNumber } = require('../json');
const { pageOf } = require('../paging');
const { round2 } = require('../store');

module.exports = function goodsRoutes(router, app) {
  const { store } = app;
  const opts = { auth: 'signIn' };

  router.get('/netty/product/product-info/trace-code/:barcode', opts, (ctx) => {
    const g = store.merchant.library.find((x) => (x.skuList || []).some((s) => s.barCode === ctx.params.barcode));
    return g ? E.make(E.GoodsInfo, { shopId: ctx.shop.info.id, ...g }) : null;
  });

  function skuRows(shop) {
    const rows = [];
    for (const g of shop.goods) {
      if (g.isDel) continue;
      const top = String(g.categoryId || '').split('.').pop();
      const cat = shop.categories.find((c) => c.id === top);
      for (const s of g.skuList || []) rows.push({ g, s, categoryName: cat ? cat.name : null });
    }
    return rows;
  }

  router.get('/netty/product/product-sku/page/:page/size/:size', opts, (ctx) => {
    const q = ctx.query;
    const word = String(q.searchWord || '').trim();
    const barcode = String(q.barcode || '').trim();
    const rows = skuRows(ctx.shop).filter(({ g, s }) => {
      if (q.isStock !== undefined && String(toNumber(q.isStock)) === '1' && g.isStock !== 1) return false;
      if (q.isExtendUnit !== undefined && toNumber(q.isExtendUnit) === 0 && (s.isExtendUnit || 0) !== 0) return false;
      if (barcode && s.barCode !== barcode) return false;
      if (word && ![g.name, g.spuCode, s.barCode].some((v) => v && String(v).includes(word))) return false;
      return true;
    });
    const page = pageOf(rows, ctx.params.page, ctx.params.size, 10);
    page.list = page.list.map(({ g, s, categoryName }) =>
      E.make(E.GoodsStockSkuInfo, {
        ...s,
        id: s.id,
        skuId: s.id,
        productId: g.id,
        name: g.name,
        unitName: s.skuUnitName || g.unitName,
        isMulUnit: g.isMulUnit || 0,
        spuCode: g.spuCode,
        categoryId: g.categoryId,
        categoryName,
        shopId: ctx.shop.info.id,
      }),
    );
    return page;
  });

  router.get('/netty/product-purchase-map/page/:page/size/:size', opts, (ctx) => {
    const skuId = String(ctx.query.skuId || '');
    const found = store.findSku(ctx.shop, skuId);
    const batches = ctx.shop.batches.filter((b) => b.skuId === skuId);
    const page = pageOf(batches, ctx.params.page, ctx.params.size, 10);
    page.list = page.list.map((b) =>
      E.make(E.GoodsStockBatch, {
        merchantId: ctx.shop.info.merchantId,
        shopId: ctx.shop.info.id,
        unitName: found ? found.goods.unitName : null,
        productId: found ? found.goods.id : null,
        productName: found ? found.goods.name : null,
        barCode: found ? found.sku.barCode : null,
        spuCode: found ? found.goods.spuCode : null,
        ...b,
      }),
    );
    return page;
  });

  router.get('/netty/product/product-info/get-stock/:skuId', opts, (ctx) => {
    const found = store.findSku(ctx.shop, ctx.params.skuId);
    if (!found) throw new Refusal(103, 'no such SKU');
    return real(found.sku.stockNumber || 0);
  });

  router.get('/netty/product/product-info/get-stock', opts, (ctx) => {
    const out = {};
    for (const id of String(ctx.query.ids || '').split(',').filter(Boolean)) {
      const found = store.findSku(ctx.shop, id);
      if (found) out[id] = real(found.sku.stockNumber || 0);
    }
    return out;
  });

  // A document is checked whole before anything moves, so a bad line changes nothing. Stock in
  // and out move a SKU by a positive "number"; a stocktaking line sets the counted
  // "inventoryNumber" (0 allowed), and a line of a purchase batch ("purchaseMapId") sets that
  // batch to the count and moves the SKU by the batch's difference, its other batches untouched.
  function resolveLines(ctx, lines, counting) {
    if (!Array.isArray(lines) || lines.length === 0) throw new Refusal(103, 'a stock document needs at least one line in "list"');
    return lines.map((line) => {
      const found = line && typeof line === 'object' ? store.findSku(ctx.shop, line.skuId) : null;
      if (!found) throw new Refusal(103, `no such SKU ${line && line.skuId}`);
      const n = toNumber(counting ? line.inventoryNumber : line.number);
      if (n === null || (counting ? n < 0 : n <= 0)) throw new Refusal(103, `SKU ${found.sku.id}: ${counting ? 'a count of 0 or more' : 'a quantity above 0'} is needed`);
      let batch = null;
      if (counting && line.purchaseMapId !== undefined && line.purchaseMapId !== null) {
        batch = ctx.shop.batches.find((b) => b.id === toNumber(line.purchaseMapId));
        if (!batch || batch.skuId !== found.sku.id) throw new Refusal(103, `no batch ${line.purchaseMapId} of SKU ${found.sku.id}`);
      }
      return { found, n, batch, line };
    });
  }

  // Goods kept in batches (shelf-life goods): their SKU's stock is always the sum of its batches.
  // A stock-in is a purchase batch of its own, a stock-out takes from the batches that expire
  // first, and a count without a batch moves them by its difference the same way (a surplus
  // joins the newest batch).
  const DAY = 24 * 3600 * 1000;
  const numberOf = (v) => toNumber(v) || 0;
  function batchesOf(shop, skuId) {
    return shop.batches
      .filter((b) => b.skuId === skuId)
      .sort((a, b) => numberOf(a.expireDate) - numberOf(b.expireDate) || a.id - b.id);
  }
  function newBatch(shop, found, n, line) {
    const now = clock.now();
    const made = toNumber(line.manufactureDate) || now;
    const life = numberOf(found.goods.shelfLife);
    const day = new Date(now);
    const stamp = `${day.getFullYear()}${String(day.getMonth() + 1).padStart(2, '0')}${String(day.getDate()).padStart(2, '0')}`;
    const sameDay = shop.batches.filter((b) => String(b.thisBatch || '').startsWith(`B${stamp}`)).length;
    const id = shop.batches.reduce((m, b) => Math.max(m, b.id), 7000) + 1;
    const cost = numberOf(found.sku.costPrice);
    const batch = {
      id,
      skuId: found.sku.id,
      orderNumber: `RK${stamp}${String(id).slice(-3)}`,
      price: real(cost),
      totalAmount: real(round2(cost * n)),
      planNumber: real(n),
      actualNumber: real(n),
      stockNumber: real(n),
      manufactureDate: made,
      expireDate: made + life * DAY,
      expireWarnDate: made + Math.max(0, life - numberOf(found.goods.shelfWarnLine)) * DAY,
      thisBatch: sameDay ? `B${stamp}-${sameDay + 1}` : `B${stamp}`,
      remainDays: life,
      createdAt: now,
    };
    shop.batches.push(batch);
    return batch;
  }
  function takeFromBatches(shop, skuId, n) {
    const list = batchesOf(shop, skuId);
    let left = n;
    for (const b of list) {
      if (left <= 0) break;
      const take = Math.min(left, Math.max(0, numberOf(b.stockNumber)));
      b.stockNumber = real(round2(numberOf(b.stockNumber) - take));
      left = round2(left - take);
    }
    // More out than the batches hold: the last batch goes below 0, as the SKU does.
    if (left > 0 && list.length) {
      const last = list[list.length - 1];
      last.stockNumber = real(round2(numberOf(last.stockNumber) - left));
    }
  }
  function moveBatches(shop, found, delta, line, counting) {
    if (delta < 0) return takeFromBatches(shop, found.sku.id, -delta);
    if (delta === 0) return;
    const list = batchesOf(shop, found.sku.id);
    if (counting && list.length) {
      const newest = list[list.length - 1];
      newest.stockNumber = real(round2(numberOf(newest.stockNumber) + delta));
    } else newBatch(shop, found, delta, line);
  }

  function moveStock(ctx, resolved, sign) {
    const changed = [];
    for (const { found, n, batch, line } of resolved) {
      const before = toNumber(found.sku.stockNumber) || 0;
      let after;
      if (sign !== 0) after = before + sign * n;
      else if (batch) {
        after = before + n - (toNumber(batch.stockNumber) || 0);
        batch.stockNumber = real(round2(n));
      } else after = n;
      if (found.goods.shelfSwitch === 1 && !batch) moveBatches(ctx.shop, found, round2(after - before), line, sign === 0);
      found.sku.stockNumber = real(round2(after));
      changed.push(found);
    }
    // The tills follow stock changes made here through pushed "stock" records.
    for (const { goods, sku } of changed) {
      app.channel.pushSync(ctx.shop.info.id, 'stock', 'patch', { skuId: sku.id, stockNumber: sku.stockNumber, productId: goods.id });
    }
    return 1;
  }

  router.post('/netty/product-stock-detail/batch-in/:type', opts, (ctx) => {
    const doc = ctx.body || {};
    const lines = resolveLines(ctx, doc.list, false);
    ctx.shop.stockDocs.push({ kind: 'in', type: ctx.params.type, doc, at: clock.now() });
    return moveStock(ctx, lines, +1);
  });

  router.post('/netty/product-stock-detail/batch-out/:type', opts, (ctx) => {
    const doc = ctx.body || {};
    const lines = resolveLines(ctx, doc.list, false);
    ctx.shop.stockDocs.push({ kind: 'out', type: ctx.params.type, doc, at: clock.now() });
    return moveStock(ctx, lines, -1);
  });

  router.post('/netty/product-inventory/batch', opts, (ctx) => {
    const doc = ctx.body || {};
    const lines = resolveLines(ctx, doc.list, true);
    ctx.shop.stockDocs.push({ kind: 'inventory', doc, at: clock.now() });
    return moveStock(ctx, lines, 0);
  });
};
