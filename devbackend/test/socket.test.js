'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { serveTests, signIn, connectTill, TillSocket, encryptSign } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server, session } = s));

function upload(id, extra = {}) {
  return {
    id,
    type: 'orderEvent',
    syncType: 'init',
    isUp: 1,
    route: 'closed',
    content: { id: `order-${id}`, status: 'closed', tableId: null, paymentList: [] },
    createdAt: 1700000000000,
    ...extra,
  };
}

test('connect checks the sign, records the io header and greets with "online"', async () => {
  const sock = await connectTill(server, session.token);
  const online = await sock.wait('online');
  assert.equal(typeof online.data.time, 'number');
  sock.emit('shopSyncInit', { time: 0 });
  await sock.wait('shopSyncNullEvent');
  const state = await server.control('GET', '/state');
  assert.equal(state.sockets.length, 1);
  assert.equal(state.sockets[0].authenticated, true);
  assert.match(state.sockets[0].io, /^[0-9a-f-]{36}$/);
  assert.deepEqual(Object.keys(state.sockets[0].query).sort(), ['path', 'sign', 'ver']);
  sock.close();
});

test('an unknown token gets "tokenFail" and nothing it sends is taken', async () => {
  const sign = encryptSign(server.pem, 'a'.repeat(32));
  const sock = new TillSocket(server.port, { sign, path: 'APP' });
  await sock.wait('connect');
  await sock.wait('tokenFail');
  sock.emit('orderEvent', upload('rejected-1'));
  await sock.wait('close', 3000);
  assert.equal(sock.events.some((e) => e.name === 'eventNoticeReply'), false);
  assert.deepEqual(await server.control('GET', '/uploads'), []);
});

test('a repeated upload is acknowledged every time and stored once', async () => {
  const sock = await connectTill(server, session.token);
  for (let i = 0; i < 3; i++) sock.emit('orderEvent', upload('dup-1'));
  sock.emit('handoverEvent', upload('other-1', { type: 'handoverWork', route: 'add', content: { id: 'h1' } }));
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'other-1');
  const replies = sock.events.filter((e) => e.name === 'eventNoticeReply');
  assert.deepEqual(replies.map((e) => e.data.id), ['dup-1', 'dup-1', 'dup-1', 'other-1']);
  for (const r of replies) assert.equal(typeof r.data.time, 'number');

  const uploads = await server.control('GET', '/uploads');
  assert.deepEqual(uploads.map((u) => [u.id, u.event, u.count]), [['dup-1', 'orderEvent', 3], ['other-1', 'handoverEvent', 1]]);
  // The stored order is the upload's content, once.
  const order = await server.api('GET', '/netty/cashier/order-info/get-by-id/order-dup-1', { token: session.token });
  assert.equal(order.json.data.id, 'order-dup-1');
  sock.close();
});

test('an ack callback is called when the till asks for one', async () => {
  const sock = await connectTill(server, session.token);
  sock.emit('tableEvent', upload('acked-1', { type: 'tableEvent', route: 'openTable', content: { id: 'rt01', status: 'opening' } }), 7);
  const ack = await sock.wait('ack');
  assert.equal(ack.id, 7);
  assert.equal(ack.data.id, 'acked-1');
  await sock.wait('eventNoticeReply');
  const tables = await server.api('GET', '/netty/merchant/init/table', { token: session.token });
  assert.equal(tables.json.data.find((t) => t.id === 'rt01').status, 'opening');
  sock.close();
});

test('with acknowledgements switched off the upload is kept but not answered', async () => {
  await server.control('POST', '/socket', { ackUploads: false });
  const sock = await connectTill(server, session.token);
  sock.emit('orderEvent', upload('silent-1'));
  // Events are handled in order: once this answer is back, an ack would be too.
  sock.emit('shopSyncInit', { time: 0 });
  await sock.wait('shopSyncNullEvent');
  assert.equal(sock.events.some((e) => e.name === 'eventNoticeReply'), false);
  assert.equal((await server.control('GET', '/uploads/silent-1')).count, 1);
  sock.close();
});

function payStep(sock, id, content) {
  sock.emit('payEvent', {
    id,
    type: 'payType',
    syncType: 'init',
    isUp: 1,
    route: null,
    content: { id, orderId: 'o-pay', payType: 'wechatPay', payTypeId: md5(`s1001-scan_wechatPay`), memberId: null, payName: '微信支付', authCode: null, amount: 12.5, received: 12.5, changeFee: 0, status: 0, isIdeal: 1, isPrePay: 0, isOpenCashDrawer: 0, tradeNumber: null, relationId: null, mainstayId: null, createdAt: Date.now(), ...content },
    createdAt: Date.now(),
  });
}
const md5 = (t) => crypto.createHash('md5').update(t, 'utf8').digest('hex');
const payAnswer = (sock, id) => sock.wait((e) => e.name === 'payEvent' && e.data.content.id === id);

test('payment steps: demo codes succeed, others fail, balance steps pay from the member', async () => {
  const sock = await connectTill(server, session.token);
  const step = (id, content) => payStep(sock, id, content);
  const answer = (id) => payAnswer(sock, id);
  const deposit = `s1001-deposit`;

  step('p-ok', { authCode: '134567890123456789' });
  step('p-bad', { authCode: '104567890123456789' });
  step('p-balance', { payType: 'deposit', payTypeId: deposit, payName: '储值支付', memberId: 'mb5001', amount: 120.5 });
  step('p-poor', { payType: 'deposit', payTypeId: deposit, payName: '储值支付', memberId: 'mb5003', amount: 1 });
  const ok = await answer('p-ok');
  assert.equal(ok.data.content.status, 'success');
  assert.equal(ok.data.content.orderId, 'o-pay');
  assert.match(ok.data.content.tradeNumber, /^DEMO/);
  assert.equal(typeof ok.data.time, 'number');
  assert.equal((await answer('p-bad')).data.content.status, 'payError');
  const bal = await answer('p-balance');
  assert.equal(bal.data.content.status, 'success');
  assert.equal(bal.data.content.memberInfo.memberId, 'mb5001');
  assert.equal((await answer('p-poor')).data.content.status, 'payError');

  const balance = await server.api('GET', '/netty/merchant/user/get-balance-by-id/mb5001', { token: session.token });
  assert.match(balance.text, /"data":379\.5,/);
  const query = await server.api('GET', '/netty/wx-pay/query-scan-pay/p-ok?orderId=o-pay', { token: session.token });
  assert.equal(query.json.data.status, 'success');
  sock.close();
});

test('payment steps the gateway refuses: no order, no amount, a tile of no pay type, a tile id hashed twice, a paid order', async () => {
  const sock = await connectTill(server, session.token);
  const code = '134567890123456789';
  const once = md5(`s1001-scan_wechatPay`);
  const cases = [
    ['r-order', { orderId: null, authCode: code }, '缺少订单号'],
    ['r-amount', { amount: 0, authCode: code }, '支付金额不正确'],
    ['r-tile', { payTypeId: 'nope', authCode: code }, '支付方式无效'],
    ['r-twice', { payTypeId: md5(`${once}_wechatPay`), authCode: code }, '支付方式无效'],
    ['r-paid', { orderId: 'or0001', authCode: code }, '订单已支付'],
  ];
  for (const [id, content] of cases) payStep(sock, id, content);
  for (const [id, , msg] of cases) {
    const a = await payAnswer(sock, id);
    assert.equal(a.data.content.status, 'payError', id);
    assert.equal(a.data.content.errorMsg, msg, id);
  }
  const payments = await server.control('GET', '/payments');
  assert.ok(payments.every((p) => !p.settledAt));
  sock.close();
});

test('a test answers a waiting step later: success pays it once, the query then reports it', async () => {
  const sock = await connectTill(server, session.token);
  await server.control('POST', '/socket', { payMode: 'none' });
  payStep(sock, 'late-1', { payType: 'deposit', payTypeId: `s1001-deposit`, memberId: 'mb5002', amount: 8.5 });
  await new Promise((r) => setTimeout(r, 300));
  const waiting = await server.api('GET', '/netty/wx-pay/query-scan-pay/late-1?orderId=o-pay', { token: session.token });
  assert.equal(waiting.json.data.status, 'userPaying');
  const pushed = payAnswer(sock, 'late-1');
  const result = await server.control('POST', '/payments/answer', { id: 'late-1', status: 'success' });
  assert.equal(result.status, 'success');
  assert.equal((await pushed).data.content.memberInfo.memberId, 'mb5002');
  const balance = await server.api('GET', '/netty/merchant/user/get-balance-by-id/mb5002', { token: session.token });
  assert.match(balance.text, /"data":80\.0,/);
  await assert.rejects(server.control('POST', '/payments/answer', { id: 'nobody', status: 'success' }), /no payment step/);
  sock.close();
});

test('the control interface pushes events and drops the socket', async () => {
  const sock = await connectTill(server, session.token);
  const pushed = await server.control('POST', '/sync', { type: 'memberLevel', route: 'add', content: { id: 'ml9', name: '钻石会员', discountRatio: 0.8 } });
  assert.equal(pushed.sent, 1);
  const ev = await sock.wait('shopSyncEvent');
  assert.equal(ev.data.type, 'memberLevel');
  assert.match(ev.data.id, /^[0-9a-f]{32}$/);
  assert.equal(typeof ev.data.time, 'number');
  assert.match(ev.raw, /"discountRatio":0\.8/);
  await server.control('POST', '/emit', { event: 'sysLogEvent', payload: { content: { name: 'database' } } });
  assert.deepEqual((await sock.wait('sysLogEvent')).data, { content: { name: 'database' } });
  assert.equal((await server.control('POST', '/drop-socket', {})).dropped, 1);
  await sock.wait('close');
});

test('an online order is built from SKUs and pushed; the till acknowledges it by id', async () => {
  const sock = await connectTill(server, session.token);
  const res = await server.control('POST', '/online-order', { lines: [['rs261', 2], ['rs211', 1]], sendType: 'takeaway' });
  assert.equal(res.sent, 1);
  const ev = await sock.wait('shopSyncEvent');
  const order = ev.data.content;
  assert.deepEqual([ev.data.type, ev.data.route], ['orderEvent', 'closed']);
  assert.deepEqual([order.orderType, order.sendType, order.status], ['miniapp', 'takeaway', 'closed']);
  assert.equal(order.cartList.length, 2);
  assert.match(ev.raw, /"amount":32\.0,/);
  assert.equal(order.paymentList[0].amount.valueOf(), 32);
  // The customer's name and telephone, and where the take-away goes.
  assert.deepEqual(
    [order.addressSnap.name, order.addressSnap.telephone, order.addressSnap.city, order.addressSnap.detail],
    ['小程序顾客', '13600000099', '杭州市、滨江区', '江南大道1088号3幢1201室'],
  );
  sock.emit('eventNoticeReply', { id: ev.data.id, type: 'order' });
  sock.emit('shopSyncInit', { time: 0 });
  await sock.wait('shopSyncNullEvent');
  const acks = await server.control('GET', '/socket-events?dir=in&event=eventNoticeReply');
  assert.deepEqual(acks.map((a) => a.payload.id), [ev.data.id]);

  const sub = await server.control('POST', '/online-order', { tableId: 'rt03', lines: [['rs181', 1]] });
  assert.equal(sub.payload.type, 'subOrderEvent');
  assert.equal(sub.payload.content.masterId, 'or0006');
  assert.equal(sub.payload.content.addressSnap, null, 'a table batch goes to no address');
  sock.close();
});

test('an order closed at one till reaches the other tills of the shop, not the sender', async () => {
  const other = await signIn(server, { macId: 'SECOND-TILL' });
  const a = await connectTill(server, session.token);
  const b = await connectTill(server, other.token);
  a.emit('orderEvent', upload('relay-1'));
  const ev = await b.wait('deviceDataSyncEvent');
  assert.deepEqual([ev.data.type, ev.data.route, ev.data.content.id], ['deviceOrderEvent', 'closed', 'order-relay-1']);
  assert.notEqual(ev.data.id, 'relay-1');
  // A repeat is not relayed again; the sender gets only its acknowledgements.
  a.emit('orderEvent', upload('relay-1'));
  a.emit('shopSyncInit', { time: 0 });
  await a.wait('shopSyncNullEvent');
  b.emit('shopSyncInit', { time: 0 });
  await b.wait('shopSyncNullEvent');
  assert.equal(b.events.filter((e) => e.name === 'deviceDataSyncEvent').length, 1);
  assert.equal(a.events.some((e) => e.name === 'deviceDataSyncEvent'), false);
  a.close();
  b.close();
});

test('reservations are checked, kept and pushed to every till of the shop as they change', async () => {
  const other = await signIn(server, { macId: 'SECOND-TILL' });
  const a = await connectTill(server, session.token);
  const b = await connectTill(server, other.token);
  const day = '2030-05-01';
  const booking = { theDay: day, accurateTime: Date.parse('2030-05-01T18:30:00+08:00'), persons: 4, name: '陈先生', telephone: '13900000001', prePayAmount: 100.0 };
  // A booking without its day, its time, a contact or a mobile number is refused.
  for (const missing of [{ theDay: '' }, { accurateTime: null }, { telephone: '' }, { telephone: '2390000000' }, { persons: 0 }]) {
    const refused = await server.api('POST', '/netty/cashier/table-subscribe/table/rt01', { token: session.token, body: { ...booking, ...missing } });
    assert.equal(refused.json.code, 103, JSON.stringify(missing));
  }
  const made = await server.api('POST', '/netty/cashier/table-subscribe/table/rt01', { token: session.token, body: booking });
  assert.equal(made.json.code, 200);
  const id = made.json.data;
  for (const till of [a, b]) {
    const ev = await till.wait((e) => e.name === 'shopSyncEvent' && e.data.type === 'tableSubscribe');
    assert.equal(ev.data.route, 'add');
    assert.deepEqual([ev.data.content.id, ev.data.content.tableName, ev.data.content.status], [id, 'A01', 'waitEffectuate']);
    assert.match(ev.raw, /"prePayAmount":100\.0/);
  }
  // One made at the backend itself reaches the tills the same way; opening one pushes its new state.
  const phoned = await server.control('POST', '/reservation', { ...booking, tableId: 'rt02', telephone: '13900000002' });
  assert.equal(phoned.tableName, 'A02');
  await b.wait((e) => e.name === 'shopSyncEvent' && e.data.content.id === phoned.id);
  const used = await server.api('PATCH', `/netty/cashier/table-subscribe/effect/${id}`, { token: session.token });
  assert.equal(used.json.data, 1);
  const patch = await b.wait((e) => e.name === 'shopSyncEvent' && e.data.route === 'patch');
  assert.deepEqual([patch.data.content.id, patch.data.content.status], [id, 'effectuate']);
  const again = await server.api('PATCH', `/netty/cashier/table-subscribe/effect/${id}`, { token: session.token });
  assert.equal(again.json.code, 402);
  a.close();
  b.close();
});

test('an upload a real backend would refuse is logged as a protocol error and never acknowledged', async () => {
  const sock = await connectTill(server, session.token);
  sock.emit('tableEvent', upload('wrong-event')); // an order on the table event
  sock.emit('orderEvent', upload('text-content', { content: '{"id":"x"}' })); // content left as text
  sock.emit('orderEvent', upload('other-shop', { content: { id: 'o-x', shopId: 's2001' } }));
  sock.emit('orderEvent', upload('own-shop', { content: { id: 'o-y', shopId: 's1001' } }));
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'own-shop');
  const replies = sock.events.filter((e) => e.name === 'eventNoticeReply').map((e) => e.data.id);
  assert.deepEqual(replies, ['own-shop']);
  const errors = await server.control('GET', '/protocol-errors?kind=upload');
  assert.deepEqual(errors.map((e) => e.id), ['wrong-event', 'text-content', 'other-shop']);
  assert.match(errors[0].message, /uploaded on "tableEvent" instead of "orderEvent"/);
  assert.match(errors[2].message, /shop s2001 under a sign-in of shop s1001/);
  const uploads = await server.control('GET', '/uploads');
  assert.deepEqual(uploads.map((u) => [u.id, u.shops]), [['own-shop', ['s1001']]]);
  sock.close();
});

test('"shopSyncInit" answers with the catch-up records a test chose, then the null event', async () => {
  await server.control('POST', '/sync-init', { records: [{ type: 'unit', route: 'add', content: { id: 'u9', name: '盒' } }] });
  const sock = await connectTill(server, session.token);
  sock.emit('shopSyncInit', { time: 5 });
  const ev = await sock.wait('shopSyncEvent');
  assert.deepEqual([ev.data.type, ev.data.route, ev.data.content.id], ['unit', 'add', 'u9']);
  assert.ok(ev.data.time > 5);
  await sock.wait('shopSyncNullEvent');
  // Once only.
  sock.emit('shopSyncInit', { time: 0 });
  await sock.wait((e) => e.name === 'shopSyncNullEvent' && sock.events.filter((x) => x.name === 'shopSyncNullEvent').length === 2);
  assert.equal(sock.events.filter((e) => e.name === 'shopSyncEvent').length, 1);
  sock.close();
});
