'use strict';
// What the stand-in checks of the refunds, acceptances, back checkouts and pick-ups a till
// uploads, and the online orders it pushes.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, connectTill } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server, session } = s));

let seq = 0;
function record(type, route, content) {
  seq += 1;
  return { id: `rec-${seq}`, type, syncType: 'init', isUp: 1, route, content, createdAt: 1700000000000 };
}

// Sends the records one by one and returns each one's effect error (null when taken).
async function send(sock, event, records) {
  for (const r of records) {
    sock.emit(event, r);
    await sock.wait('eventNoticeReply');
  }
  const events = await server.control('GET', `/socket-events?dir=in&event=${event}`);
  return records.map((r) => {
    const e = events.find((x) => x.payload && x.payload.id === r.id);
    return e ? e.effectError || null : 'not received';
  });
}

test('refunds return no more than was paid, by the rows that were paid', async () => {
  const orders = await server.control('GET', '/data/s1001/orders');
  const sold = orders.find((o) => o.id === 'or0005');
  const paid = Number(sold.payAmount);
  const row = sold.paymentList[0];
  const refund = (id, amount, relationId = row.id, masterId = 'or0005') => ({
    id,
    status: 'refund',
    masterId,
    refundAmount: -amount,
    paymentList: [{ id: `${id}p`, relationId, amount: -amount, received: -amount }],
  });
  const sock = await connectTill(server, session.token);
  const errors = await send(sock, 'orderEvent', [
    record('orderEvent', 'refund', refund('rf1', 10)),
    record('orderEvent', 'refund', refund('rf2', paid - 10 + 0.01)),
    record('orderEvent', 'refund', refund('rf3', 1, 'no-such-row')),
    record('orderEvent', 'refund', refund('rf4', 1, row.id, 'no-such-order')),
    record('orderEvent', 'refund', refund('rf5', paid - 10)),
  ]);
  assert.equal(errors[0], null);
  assert.match(errors[1], /more than the .* paid/);
  assert.match(errors[2], /returns no payment/);
  assert.match(errors[3], /unknown order/);
  assert.equal(errors[4], null);
  const after = await server.control('GET', '/data/s1001/orders');
  assert.deepEqual(after.filter((o) => o.status === 'refund').map((o) => o.id).sort(), ['rf1', 'rf5']);
  sock.close();
});

test('an online order is pushed with its pick-up code; accepting, refusing and collecting name a known order', async () => {
  const sock = await connectTill(server, session.token);
  const pushed = await server.control('POST', '/online-order', { lines: [['rs261', 1]], claimNo: '0012' });
  assert.equal(pushed.payload.content.claimNo, '0012');
  assert.equal(pushed.payload.content.claimStatus, 0);
  const generated = await server.control('POST', '/online-order', { lines: [['rs261', 1]] });
  assert.match(generated.payload.content.claimNo, /^[0-9]{4}$/);
  await assert.rejects(server.control('POST', '/online-order', { lines: [['rs261', 1]], claimNo: '12ab' }), /400/);

  const order = pushed.payload.content;
  const refusal = {
    id: 'rf-net',
    status: 'refund',
    masterId: null,
    refundAmount: Number(order.payAmount),
    paymentList: order.paymentList.map((p) => ({ ...p, amount: -Number(p.amount) })),
  };
  const errors = await send(sock, 'orderEvent', [
    record('orderEvent', 'refund', refusal),
    record('orderEvent', 'claim', { ...order, claimStatus: 1 }),
    record('orderEvent', 'claim', { id: 'nobody', claimStatus: 1 }),
  ]);
  assert.deepEqual(errors.slice(0, 2), [null, null]);
  assert.match(errors[2], /unknown order/);
  const accepts = await send(sock, 'eventAcceptOrder', [
    record('eventAcceptOrder', 'patch', { id: order.id, type: 'order' }),
    record('eventAcceptOrder', 'patch', { id: order.id, type: 'subOrder' }),
  ]);
  assert.equal(accepts[0], null);
  assert.match(accepts[1], /unknown table batch/);
  const held = await server.control('GET', '/data/s1001/orders');
  assert.equal(held.find((o) => o.id === order.id).isAccepted, 1);

  // A refusal: the refund, the order cancelled, then the record of a batch's acceptance, which
  // lets the plain online order go; the order is held refused, not accepted.
  const other = (await server.control('POST', '/online-order', { lines: [['rs261', 1]] })).payload.content;
  const refused = await send(sock, 'orderEvent', [
    record('orderEvent', 'refund', { id: 'rf-net-2', status: 'refund', masterId: null, refundAmount: Number(other.payAmount),
      paymentList: other.paymentList.map((p) => ({ ...p, amount: -Number(p.amount) })) }),
    record('orderEvent', 'patch', { ...other, status: 'cancelled', isHandle: -1 }),
  ]);
  assert.deepEqual(refused, [null, null]);
  const letGo = await send(sock, 'eventAcceptOrder', [record('eventAcceptOrder', 'patch', { id: other.id, type: 'subOrder' })]);
  assert.deepEqual(letGo, [null]);
  const after = (await server.control('GET', '/data/s1001/orders')).find((o) => o.id === other.id);
  assert.deepEqual([after.status, after.isAccepted], ['cancelled', 0]);
  const back = await send(sock, 'backCheckoutEvent', [
    record('backCheckoutEvent', 'patch', { id: 'or0005', status: 'closed' }),
    record('backCheckoutEvent', 'patch', { id: 'or0006', status: 'closed' }),
  ]);
  assert.equal(back[0], null);
  assert.match(back[1], /in state opening/);
  sock.close();
});

test('the seeded orders carry full 21-digit order numbers the number search finds', async () => {
  const orders = await server.control('GET', '/data/s1001/orders');
  for (const o of orders) assert.match(o.orderNo, /^[0-9]{21}$/);
});

test('a shifted clock dates what the stand-in makes; a reset puts it back to real time', async () => {
  const hour = 3600 * 1000;
  const set = await server.control('POST', '/clock', { offsetMs: 5 * hour });
  assert.ok(Math.abs(set.now - (Date.now() + 5 * hour)) < 60 * 1000, JSON.stringify(set));
  const shifted = await server.control('POST', '/online-order', { shopId: 's1001', lines: [['rs261', 1]] });
  assert.ok(Math.abs(shifted.payload.content.createdAt - (Date.now() + 5 * hour)) < 60 * 1000);
  assert.ok(Math.abs(shifted.payload.time - (Date.now() + 5 * hour)) < 60 * 1000);
  await assert.rejects(server.control('POST', '/clock', { offsetMs: 'soon' }), /400/);

  await server.control('POST', '/reset', { keepSessions: true });
  const real = await server.control('POST', '/online-order', { shopId: 's1001', lines: [['rs261', 1]] });
  assert.ok(Math.abs(real.payload.content.createdAt - Date.now()) < 60 * 1000);
});
