'use strict';
// What an upload changes on the stand-in (applied once per record id):
// orders become the order history, tables follow the table events,
// top-ups raise balances, goods, categories, devices and label templates
// edited at a till join the catalogue of the next full download.

const clock = require('./clock');
const { real, isReal, toNumber, clone } = require('./json');
const { round2 } = require('./store');
const { md5hex } = require('./keys');

function upsert(list, item, key = 'id') {
  const i = list.findIndex((x) => x[key] === item[key]);
  if (i >= 0) list[i] = item;
  else list.push(item);
}

function remove(list, id) {
  const i = list.findIndex((x) => x.id === id);
  if (i >= 0) list.splice(i, 1);
}

class Effects {
  constructor(app) {
    this.app = app;
  }

  get store() {
    return this.app.store;
  }

  apply(session, event, upload) {
    const shop = this.store.shop(session.shopId);
    if (!shop) return;
    const content = upload.content;
    const route = upload.route;
    const type = upload.type;
    if (content === null || typeof content !== 'object') return;
    switch (event) {
      case 'orderEvent':
        return this.order(shop, route, content);
      case 'eventAcceptOrder':
        return this.acceptOrder(shop, content);
      case 'backCheckoutEvent':
        return this.backCheckout(shop, content);
      case 'subOrderEvent':
        if (!shop.subOrders) shop.subOrders = new Map();
        if (content.id) shop.subOrders.set(String(content.id), clone(content));
        return;
      case 'tableEvent': {
        const table = shop.tables.find((t) => t.id === content.id);
        if (table) table.status = route === 'openTable' ? 'opening' : content.status || 'closed';
        return;
      }
      case 'handoverEvent':
        return this.handover(shop, content);
      case 'stopWorkEvent':
        return this.stopWork(shop, content);
      case 'memberEvent':
        return this.memberCharge(shop, route, content);
      case 'deviceEvent':
        // A device set up at a till belongs to that till's downloads only.
        return this.listEdit(shop.devices, route, { ...content, deviceId: md5hex(session.macId) });
      case 'labelTemplateConfig':
        return this.listEdit(shop.labelTemplates, route, content);
      case 'shopSyncEvent':
        if (type === 'product') return this.listEdit(shop.goods, route, content);
        if (type === 'category') return this.listEdit(shop.categories, route, content);
        if (type === 'productPause') return this.pause(shop, route, content);
        return;
      default:
        return;
    }
  }

  // A hand-over belongs to the shop of the till that sent it, whatever its content says; one
  // without its id and times, or with a clerk who is not of the shop, is refused.
  handover(shop, content) {
    if (!content.id || !Number.isInteger(content.startTime) || !Number.isInteger(content.endTime) || content.endTime < content.startTime) {
      throw new Error('hand-over without its id or times');
    }
    const clerk = content.cashierId ? this.store.clerkById(content.cashierId) : null;
    if (!clerk || clerk.link.shopId !== shop.info.id) throw new Error(`hand-over of an unknown clerk ${content.cashierId}`);
    if (shop.handovers.some((h) => h.id === content.id)) return;
    shop.handovers.push({ ...clone(content), shopId: shop.info.id });
  }

  stopWork(shop, content) {
    if (!content.id || !Number.isInteger(content.time)) throw new Error('end of business without its id or time');
    if (!shop.stopWork) shop.stopWork = [];
    shop.stopWork.push({ id: content.id, time: content.time, cashierId: content.cashierId || null });
  }

  listEdit(list, route, content) {
    if (!content.id) return;
    if (route === 'delete') remove(list, content.id);
    else if (route === 'add' || route === 'patch') upsert(list, clone(content));
  }

  // "add" sets one SKU's remainder, "delete" clears it, "cancelled" ("{}") clears every limit
  // of the shop.
  pause(shop, route, content) {
    if (route === 'cancelled') {
      for (const g of shop.goods) for (const s of g.skuList || []) s.pauseNumber = null;
      return;
    }
    const found = this.store.findSku(shop, content.id);
    if (!found) return;
    if (route === 'add') {
      // A JSON number either way: the till writes its limits as reals (2.0), which the codec
      // reads as a Real; a text is no number.
      const v = content.pauseNumber;
      const n = isReal(v) || typeof v === 'number' ? toNumber(v) : null;
      if (n === null || !Number.isFinite(n) || n < 0) throw new Error('a sell-out limit must be a number of 0 or more');
      found.sku.pauseNumber = real(n);
    } else if (route === 'delete') found.sku.pauseNumber = null;
  }

  order(shop, route, content) {
    if (!content.id) return;
    if (route === 'refund') this.checkRefund(shop, content);
    if (route === 'claim') this.checkClaim(shop, content);
    const order = clone(content);
    shop.orders.set(String(order.id), order);
    if (route !== 'closed') return;
    if (order.tableId) {
      const table = shop.tables.find((t) => t.id === order.tableId);
      if (table && order.isMaster === 1) table.status = 'closed';
    }
    const member = order.memberId ? this.store.memberById(order.memberId) : null;
    if (member) {
      const paid = toNumber(order.payAmount) || 0;
      member.consumeAmount = real(round2((toNumber(member.consumeAmount) || 0) + paid));
      member.consumeNumber = (member.consumeNumber || 0) + 1;
      member.lastConsumeAt = clock.now();
      const ratio = toNumber(shop.singles.shopScoreConfig && shop.singles.shopScoreConfig.sendRatio) || 0;
      const earned = ratio > 0 ? Math.floor(paid * ratio) : 0;
      member.score = Math.max(0, (member.score || 0) + earned - (toNumber(order.deductScore) || 0));
    }
    // A charge to an on-account customer opens an entry on the account.
    for (const p of order.paymentList || []) {
      if (p.payType !== 'accounting' || !p.authCode) continue;
      const customer = shop.customers.find((c) => c.id === p.authCode);
      if (!customer) continue;
      const clerk = order.cashierSnap || {};
      shop.customerEntries.push({
        id: this.store.nextId('ce'),
        familiarizeId: customer.id,
        totalAmount: real(p.amount),
        amount: real(p.amount),
        orderId: order.id,
        name: customer.name,
        telephone: customer.telephone,
        remark: order.remark || '',
        status: 'unSettle',
        settleStatus: 0,
        cashierId: order.cashierId,
        cashierSnap: { name: clerk.name || null, code: clerk.code || null, headImg: clerk.headImg || null },
        createdAt: clock.now(),
        updatedAt: clock.now(),
      });
    }
  }

  // A refund names what it returns: the order it refunds (masterId), or, for a refused online
  // order, that order's payments. It returns no more than was paid, and its payment rows add up
  // to its refundAmount. A refused refund is not kept (the error is on the socket event).
  checkRefund(shop, refund) {
    const cents = (v) => Math.round((toNumber(v) || 0) * 100);
    const rows = refund.paymentList || [];
    const sum = rows.reduce((a, p) => a + cents(p.amount), 0);
    const refunded = refund.masterId ? shop.orders.get(String(refund.masterId)) : null;
    if (refund.masterId) {
      if (!refunded) throw new Error(`refund ${refund.id} of unknown order ${refund.masterId}`);
      const paid = cents(refunded.payAmount);
      let total = Math.abs(cents(refund.refundAmount));
      for (const o of shop.orders.values()) {
        if (o.status === 'refund' && String(o.masterId) === String(refund.masterId) && o.id !== refund.id) total += Math.abs(cents(o.refundAmount));
      }
      if (total > paid) throw new Error(`refunds of ${refund.masterId} come to ${total / 100}, more than the ${paid / 100} paid`);
      const known = new Set((refunded.paymentList || []).map((p) => String(p.id)));
      for (const p of rows) {
        if (!known.has(String(p.relationId))) throw new Error(`refund row ${p.id} returns no payment of ${refund.masterId}`);
      }
      if (rows.length && sum !== cents(refund.refundAmount)) throw new Error(`refund ${refund.id}: rows come to ${sum / 100}, not ${refund.refundAmount}`);
      return;
    }
    // A refusal: the refund carries the refused order's own payment rows, negated.
    const ids = rows.map((p) => String(p.id));
    const owner = [...shop.orders.values()].find((o) => ids.length && ids.every((id) => (o.paymentList || []).some((p) => String(p.id) === id)));
    if (rows.length && !owner) throw new Error(`refund ${refund.id}: its payment rows belong to no order of the shop`);
    if (owner && Math.abs(sum) > cents(owner.payAmount)) throw new Error(`refund ${refund.id} returns more than order ${owner.id} paid`);
    if (owner && Math.abs(cents(refund.refundAmount)) > cents(owner.payAmount)) throw new Error(`refund ${refund.id} is worth more than order ${owner.id} paid`);
  }

  checkClaim(shop, order) {
    const known = shop.orders.get(String(order.id));
    if (!known) throw new Error(`pick-up of unknown order ${order.id}`);
    if (!known.claimNo) throw new Error(`order ${order.id} has no pick-up code`);
  }

  // The till took an online order or a table batch, or let go of it: a refusal sends the order
  // cancelled first and ends with the record of a batch's acceptance, a plain online order's too.
  acceptOrder(shop, content) {
    const id = String(content.id || '');
    const batch = shop.subOrders ? shop.subOrders.get(id) : null;
    const order = shop.orders.get(id);
    const refused = order && order.status === 'cancelled' ? order : null;
    const found = content.type === 'subOrder' ? batch || refused : order;
    if (!found) throw new Error(`acceptance of unknown ${content.type === 'subOrder' ? 'table batch' : 'order'} ${id}`);
    found.isAccepted = found.status === 'cancelled' ? 0 : 1;
  }

  backCheckout(shop, content) {
    const known = shop.orders.get(String(content.id));
    if (!known) throw new Error(`back checkout of unknown order ${content.id}`);
    if (known.status !== 'closed') throw new Error(`back checkout of order ${content.id} in state ${known.status}`);
  }

  memberCharge(shop, route, content) {
    const member = content.memberId ? this.store.memberById(content.memberId) : null;
    if (!member) return;
    const amount = toNumber(content.amount) || 0;
    const paid = toNumber(content.payAmount) || 0;
    const payName = (content.paymentList && content.paymentList[0] && content.paymentList[0].payName) || null;
    if (route === 'cardCharge') {
      // A till may only top up a card the member holds; another member's card is refused.
      const card = (member.cardList || []).find((c) => c.id === content.relationId);
      if (!card) throw new Error(`card ${content.relationId} is not a card of member ${member.id}`);
      card.amount = real(round2((toNumber(card.amount) || 0) + amount));
      card.paidAmount = real(round2((toNumber(card.paidAmount) || 0) + paid));
      card.sendAmount = real(round2((toNumber(card.sendAmount) || 0) + Math.max(0, amount - paid)));
      this.cardRecord(member, card, 'charge', amount, paid, content.id, shop.info.id, payName);
      return;
    }
    member.amount = real(round2((toNumber(member.amount) || 0) + amount));
    this.walletRecord(member, 'charge', amount, paid, content.id, shop.info.id, payName);
  }

  walletRecord(member, type, amount, payAmount, orderId, shopId, payName) {
    this.store.merchant.walletRecords.push({
      id: this.store.nextId('wr'),
      type,
      shopId,
      memberId: member.id,
      amount: real(amount),
      payAmount: real(payAmount),
      balance: real(member.amount),
      payName: payName || null,
      orderId: orderId || null,
      createdAt: clock.now(),
      updatedAt: clock.now(),
    });
  }

  cardRecord(member, card, type, amount, payAmount, orderId, shopId, payName) {
    this.store.merchant.cardRecords.push({
      id: this.store.nextId('cr'),
      cardId: card.id,
      type,
      shopId,
      memberId: member.id,
      amount: real(amount),
      payAmount: real(payAmount),
      balance: real(card.amount),
      payName: payName || card.name,
      orderId: orderId || null,
      createdAt: clock.now(),
      updatedAt: clock.now(),
    });
  }
}

module.exports = { Effects };
