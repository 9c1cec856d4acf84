'use strict';
// Sell-out limits uploaded by a till ("productPause") reach the shop's SKUs: "add" sets one,
// "delete" clears one, "cancelled" clears every limit of the shop.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, connectTill } = require('./helpers');
const { real } = require('../lib/json');

let server;
let session;
serveTests((s) => ({ server, session } = s));

function pause(id, route, content) {
  return { id, type: 'productPause', syncType: 'init', isUp: 1, route, content, createdAt: 1700000000000 };
}

async function limits() {
  const page = await server.api('GET', '/netty/merchant/init/product/page/1', { token: session.token });
  const out = {};
  for (const g of page.json.data.list) for (const s of g.skuList || []) if (s.pauseNumber !== null && s.pauseNumber !== undefined) out[s.id] = Number(s.pauseNumber);
  return out;
}

test('sell-out limits are set, cleared one by one and cancelled all at once', async () => {
  const page = await server.api('GET', '/netty/merchant/init/product/page/1', { token: session.token });
  const skus = page.json.data.list.flatMap((g) => (g.skuList || []).map((s) => ({ id: s.id, productId: g.id })));
  assert.ok(skus.length >= 2);
  const seeded = await limits();
  const [a, b, c] = skus.filter((s) => !(s.id in seeded));
  const sock = await connectTill(server, session.token);
  // The till writes its limits as reals ("pauseNumber":5.0); a plain integer is a number too.
  sock.emit('shopSyncEvent', pause('p1', 'add', { pauseNumber: real(5), productId: a.productId, id: a.id }));
  sock.emit('shopSyncEvent', pause('p2', 'add', { pauseNumber: real(2.5), productId: b.productId, id: b.id }));
  sock.emit('shopSyncEvent', pause('p2b', 'add', { pauseNumber: 0, productId: c.productId, id: c.id }));
  // Neither a negative limit nor a text is taken: both leave the limits as they were.
  sock.emit('shopSyncEvent', pause('p3', 'add', { pauseNumber: real(-1), productId: b.productId, id: b.id }));
  sock.emit('shopSyncEvent', pause('p3b', 'add', { pauseNumber: '3', productId: b.productId, id: b.id }));
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'p3b');
  assert.deepEqual(await limits(), { ...seeded, [a.id]: 5, [b.id]: 2.5, [c.id]: 0 });

  sock.emit('shopSyncEvent', pause('p4', 'delete', { id: b.id, productId: b.productId }));
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'p4');
  assert.deepEqual(await limits(), { ...seeded, [a.id]: 5, [c.id]: 0 });

  sock.emit('shopSyncEvent', pause('p5', 'cancelled', {}));
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'p5');
  assert.deepEqual(await limits(), {});
  sock.close();
});
