'use strict';
// Hand-overs uploaded by a till join the shop's history; the history lists and sums them by
// range and clerk; the end of the business day is acknowledged like any upload.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, connectTill } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server, session } = s));

const T0 = 1767225600000;
// Reals arrive as Real values (they keep their decimal point).
const num = (v) => (v !== null && typeof v === 'object' ? v.value : v);

function handover(id, content) {
  return { id, type: 'handoverWork', route: 'add', isUp: 1, createdAt: T0, content };
}

async function history(query) {
  const qs = new URLSearchParams(query).toString();
  const page = await server.api('GET', `/netty/shop-handover/page/1/size/20?${qs}`, { token: session.token });
  const sum = await server.api('GET', `/netty/shop-handover/sum?${qs}`, { token: session.token });
  return { page: page.json.data, sum: sum.json.data };
}

test('an uploaded hand-over is listed and summed under its clerk, in the shop of the till', async () => {
  const sock = await connectTill(server, session.token);
  const record = {
    id: 'h-new', cashierId: 'c1001', cashierSnap: { name: '王晓明', code: '001' },
    startTime: T0, endTime: T0 + 3600000, totalTurnoverAmount: 25.5, totalOrderNumber: 2, realCashAmount: 20.5,
  };
  sock.emit('handoverEvent', handover('u1', record));
  sock.emit('handoverEvent', handover('u2', { id: 'h-bad', cashierId: 'c1001' }));
  sock.emit('handoverEvent', handover('u3', { ...record, id: 'h-foreign', cashierId: 'c2001' }));
  // A record naming another shop is refused outright: never acknowledged, never listed.
  sock.emit('handoverEvent', handover('u5', { ...record, id: 'h-other-shop', shopId: 's2001' }));
  sock.emit('stopWorkEvent', { id: 'u4', type: 'stopWorkEvent', route: 'add', isUp: 1, createdAt: T0,
    content: { id: 's1', time: T0 + 3600000, cashierId: 'c1001', cashierSnap: { name: '王晓明' } } });
  await sock.wait((e) => e.name === 'eventNoticeReply' && e.data.id === 'u4');
  const acks = sock.events.filter((e) => e.name === 'eventNoticeReply').map((e) => e.data.id);
  assert.deepEqual(acks, ['u1', 'u2', 'u3', 'u4']);
  sock.close();

  const range = { geCreatedAt: T0 - 1, ltCreatedAt: T0 + 7200000 };
  const mine = await history({ ...range, cashierId: 'c1001' });
  assert.equal(mine.page.total, 1);
  assert.equal(mine.page.list[0].id, 'h-new');
  assert.equal(mine.page.list[0].shopId, 's1001');
  assert.equal(num(mine.page.list[0].realCashAmount), 20.5);
  assert.equal(num(mine.sum.totalTurnoverAmount), 25.5);
  assert.equal(num(mine.sum.totalOrderNumber), 2);
  const other = await history({ ...range, cashierId: 'c1002' });
  assert.equal(other.page.total, 0);
  assert.equal(num(other.sum.totalTurnoverAmount), 0);

  const uploads = await server.control('GET', '/uploads');
  assert.deepEqual(uploads.map((u) => u.event), ['handoverEvent', 'handoverEvent', 'handoverEvent', 'stopWorkEvent']);
});
