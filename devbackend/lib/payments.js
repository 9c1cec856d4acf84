'use strict';
// On-line payment steps. The till sends "payEvent" with its payment row and
// waits for a "payEvent" answer. Demo rules (documented in the README):
// member balance and card steps are paid when the balance covers them;
// payment codes starting 13, 28, 62 or 03 succeed, 15 first answers
// "userPaying" and succeeds 3 s later, 38 pays from the order's member's
// balance, every other code fails.

const clock = require('./clock');
const E = require('./entities');
const { real, toNumber } = require('./json');
const { randomHex, md5hex } = require('./keys');
const { round2 } = require('./store');

const SUCCESS_PREFIXES = ['13', '28', '62', '03'];
const SLOW_PREFIX = '15';
const MEMBER_CODE_PREFIX = '38';
const SLOW_MS = 3000;

function tradeNumber() {
  const d = clock.date();
  const p = (n) => String(n).padStart(2, '0');
  return `DEMO${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}${randomHex(3)}`;
}

class Payments {
  constructor(app) {
    this.app = app;
  }

  get store() {
    return this.app.store;
  }

  request(socket, payload, ack) {
    const content = (payload && typeof payload.content === 'object' && payload.content) || {};
    const id = String(content.id || (payload && payload.id) || '');
    const shopId = socket.data.session.shopId;
    if (ack) ack({ id, time: clock.now() });
    if (!id) return;
    const known = this.store.payments.get(id);
    if (known && known.result && known.result.status === 'success') {
      // A repeated request for a paid step gets the same answer, paid once.
      this.answer(socket, known.result, 0);
      return;
    }
    const entry = {
      id,
      shopId,
      orderId: content.orderId || null,
      payType: content.payType || null,
      authCode: content.authCode || null,
      amount: toNumber(content.amount) || 0,
      memberId: content.memberId || null,
      mainstayId: content.mainstayId || null,
      request: payload,
      result: null,
      requestedAt: clock.now(),
    };
    this.store.payments.set(id, entry);
    const refusal = this.check(entry, content);
    if (refusal) {
      this.answer(socket, this.result(entry, 'payError', refusal), this.app.channel.settings.payDelayMs);
      return;
    }
    const mode = this.app.channel.settings.payMode;
    const delay = this.app.channel.settings.payDelayMs;
    if (mode === 'none') return;
    if (mode === 'success' || mode === 'payError' || mode === 'userPaying') {
      const result = this.result(entry, mode, mode === 'payError' ? '支付失败' : mode === 'userPaying' ? '用户支付中' : null);
      if (mode === 'success') this.settle(entry);
      this.answer(socket, result, delay);
      return;
    }
    this.decide(socket, entry, delay);
  }

  // What the payment gateway refuses before any money moves: a step without its order or
  // amount, a pay type the shop does not offer (an on-line step names its tile as
  // md5hex(tileId + "_" + payType)), an order that is already paid.
  check(entry, content) {
    if (!entry.orderId) return '缺少订单号';
    if (!(entry.amount > 0)) return '支付金额不正确';
    const shop = this.store.shop(entry.shopId);
    if (!shop) return '门店不存在';
    const payTypeId = String(content.payTypeId || '');
    const tileIds = this.store.merchant.payTypes.map((p) => this.store.payTypeId(entry.shopId, p));
    const named = tileIds.includes(payTypeId) || tileIds.some((t) => md5hex(`${t}_${entry.payType}`) === payTypeId);
    if (!named) return '支付方式无效';
    const order = shop.orders && shop.orders.get ? shop.orders.get(entry.orderId) : null;
    if (order && order.status === 'closed') return '订单已支付';
    return null;
  }

  // A test's answer for a step the server holds (a late or delayed result); "success" pays it.
  answerLater(id, status, errorMsg) {
    const entry = this.store.payments.get(id);
    if (!entry) return null;
    let result;
    if (status === 'success' && (entry.payType === 'deposit' || entry.payType === 'cardPay') && !entry.authCode) {
      const member = entry.memberId ? this.store.memberById(entry.memberId) : null;
      result = this.fromMember(entry, member);
    } else {
      result = this.result(entry, status, errorMsg || (status === 'payError' ? '支付失败' : null));
    }
    if (result.status === 'success') this.settle(entry);
    this.app.channel.push('payEvent', { content: result, time: clock.now() }, { shopId: entry.shopId });
    return result;
  }

  decide(socket, entry, delay) {
    const code = entry.authCode ? String(entry.authCode) : '';
    const member = entry.memberId ? this.store.memberById(entry.memberId) : null;
    if (!code) {
      if (entry.payType !== 'deposit' && entry.payType !== 'cardPay') {
        return this.answer(socket, this.result(entry, 'payError', '缺少付款码'), delay);
      }
      return this.answer(socket, this.fromMember(entry, member), delay);
    }
    const prefix = code.slice(0, 2);
    if (prefix === MEMBER_CODE_PREFIX) {
      if (!member) return this.answer(socket, this.result(entry, 'payError', '请先选择会员'), delay);
      return this.answer(socket, this.fromMember(entry, member), delay);
    }
    if (prefix === SLOW_PREFIX) {
      this.answer(socket, this.result(entry, 'userPaying', '用户支付中,请稍候'), delay);
      setTimeout(() => {
        this.settle(entry);
        this.answer(socket, this.result(entry, 'success', null), 0);
      }, SLOW_MS).unref();
      return;
    }
    if (SUCCESS_PREFIXES.includes(prefix)) {
      this.settle(entry);
      return this.answer(socket, this.result(entry, 'success', null), delay);
    }
    return this.answer(socket, this.result(entry, 'payError', '付款码无效或已过期'), delay);
  }

  // Member balance and member card steps: paid from the member's money.
  fromMember(entry, member) {
    if (!member) return this.result(entry, 'payError', '会员不存在');
    if (entry.payType === 'cardPay' || entry.mainstayId) {
      const card = (member.cardList || []).find((c) => c.id === entry.mainstayId);
      if (!card) return this.result(entry, 'payError', '会员卡不存在');
      if (toNumber(card.amount) + 1e-9 < entry.amount) return this.result(entry, 'payError', '会员卡余额不足');
      card.amount = real(round2(toNumber(card.amount) - entry.amount));
      this.app.effects.cardRecord(member, card, 'consume', -entry.amount, entry.amount, entry.orderId, entry.shopId);
    } else {
      if (toNumber(member.amount) + 1e-9 < entry.amount) return this.result(entry, 'payError', '余额不足');
      member.amount = real(round2(toNumber(member.amount) - entry.amount));
      this.app.effects.walletRecord(member, 'consume', -entry.amount, entry.amount, entry.orderId, entry.shopId, '储值支付');
    }
    entry.paidByMember = member.id;
    return this.result(entry, 'success', null, member);
  }

  settle(entry) {
    entry.settledAt = clock.now();
  }

  result(entry, status, errorMsg, member) {
    const m = member || (entry.memberId ? this.store.memberById(entry.memberId) : null);
    const result = E.make(E.PayStatus, {
      id: entry.id,
      orderId: entry.orderId,
      status,
      errorMsg,
      tradeNumber: status === 'success' ? tradeNumber() : null,
      memberInfo: status === 'success' && m ? { userId: m.userId, name: m.name, telephone: m.telephone, memberId: m.id } : null,
    });
    entry.result = result;
    return result;
  }

  answer(socket, result, delay) {
    const send = () => {
      if (socket.connected) this.app.channel.emit(socket, 'payEvent', { content: result, time: clock.now() });
    };
    if (delay > 0) setTimeout(send, delay).unref();
    else send();
  }

  // The status query of the checkout: the last answer, or "userPaying" while
  // the step waits for one.
  status(paymentId, orderId) {
    const entry = this.store.payments.get(paymentId);
    if (!entry) {
      return E.make(E.PayStatus, { id: paymentId, orderId, status: 'payError', errorMsg: '未找到支付记录' });
    }
    if (!entry.result) return E.make(E.PayStatus, { id: paymentId, orderId: entry.orderId, status: 'userPaying', errorMsg: '等待支付结果' });
    return entry.result;
  }
}

module.exports = { Payments, SUCCESS_PREFIXES, SLOW_PREFIX, MEMBER_CODE_PREFIX };
