'use strict';
// What the stand-in checks of the member top-ups a till uploads ("memberChange" records on
// "memberEvent"): a card top-up raises the card it names, and only a card the member holds.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, connectTill } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server, session } = s));

async function card(memberId, cardId) {
  const members = await server.control('GET', '/data/merchant/members');
  const m = members.find((x) => x.id === memberId);
  return (m.cardList || []).find((c) => c.id === cardId);
}

test('a card top-up raises the member\'s own card and is refused for a card of another member', async () => {
  const sock = await connectTill(server, session.token);
  const topUp = (id, memberId, relationId) => ({
    id: `rec-${id}`,
    type: 'memberChange',
    syncType: 'init',
    isUp: 1,
    route: 'cardCharge',
    content: { id, memberId, relationId, amount: 110, payAmount: 100, status: 1, paymentList: [{ payName: '现金支付', amount: 100 }] },
    createdAt: 1700000000000,
  });
  const before = { own: Number((await card('mb5001', 'mc9001')).amount), other: Number((await card('mb5002', 'mc9002')).amount) };
  // Each row: the record, whether the stand-in takes it.
  const cases = [
    [topUp('cc1', 'mb5001', 'mc9001'), true],
    [topUp('cc2', 'mb5001', 'mc9002'), false],
    [topUp('cc3', 'mb5001', 'no-such-card'), false],
  ];
  for (const [r] of cases) {
    sock.emit('memberEvent', r);
    await sock.wait('eventNoticeReply');
  }
  const events = await server.control('GET', '/socket-events?dir=in&event=memberEvent');
  for (const [r, taken] of cases) {
    const e = events.find((x) => x.payload && x.payload.id === r.id);
    assert.ok(e, `${r.id} received`);
    if (taken) assert.equal(e.effectError || null, null, r.id);
    else assert.match(e.effectError, /is not a card of member mb5001/, r.id);
  }
  assert.equal(Number((await card('mb5001', 'mc9001')).amount), before.own + 110);
  assert.equal(Number((await card('mb5002', 'mc9002')).amount), before.other, 'another member\'s card keeps its balance');
  const records = await server.control('GET', '/data/merchant/cardRecords');
  assert.deepEqual(records.filter((x) => ['cc1', 'cc2', 'cc3'].includes(x.orderId)).map((x) => x.orderId), ['cc1']);
  sock.close();
});
