'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, signIn, connectTill } = require('./helpers');

let server;
let token;
serveTests((s) => ({ server, session: { token } } = s));

const UNIT = '/netty/merchant/init/unit';

test('a fault refuses the next N calls with a code, then the path works again', async () => {
  await server.control('POST', '/faults', { path: UNIT, times: 2, code: 500, message: 'down for the test' });
  for (let i = 0; i < 2; i++) {
    const r = await server.api('GET', UNIT, { token });
    assert.deepEqual([r.status, r.json.code, r.json.data], [200, 500, null]);
  }
  const ok = await server.api('GET', UNIT, { token });
  assert.equal(ok.json.code, 200);
  assert.ok(Array.isArray(ok.json.data));
  const calls = await server.control('GET', `/http-calls?path=${UNIT}`);
  assert.deepEqual(calls.map((c) => c.status), [200, 200, 200]);
  assert.deepEqual(calls.map((c) => Boolean(c.fault)), [true, true, false]);
});

test('fault kinds: HTTP status with an envelope, non-JSON body, dropped connection, delay, padding', async () => {
  await server.control('POST', '/faults', { path: '/netty/merchant/init/area', status: 503 });
  const status = await server.api('GET', '/netty/merchant/init/area', { token });
  assert.deepEqual([status.status, status.json.code], [503, 503]);

  await server.control('POST', '/faults', { path: '/netty/merchant/init/table', nonJson: true });
  const html = await server.api('GET', '/netty/merchant/init/table', { token });
  assert.equal(html.status, 200);
  assert.equal(html.json, null);
  assert.match(html.text, /^<html>/);

  await server.control('POST', '/faults', { path: '/netty/merchant/init/device', drop: true });
  await assert.rejects(server.api('GET', '/netty/merchant/init/device', { token }));

  await server.control('POST', '/faults', { path: '/netty/merchant/init/category', delayMs: 300 });
  const t0 = Date.now();
  const slow = await server.api('GET', '/netty/merchant/init/category', { token });
  assert.ok(Date.now() - t0 >= 290);
  assert.equal(slow.json.code, 200, 'a delay alone still answers normally');

  await server.control('POST', '/faults', { path: '/netty/merchant/init/unit', padBytes: 1000 });
  const padded = await server.api('GET', '/netty/merchant/init/unit', { token });
  assert.deepEqual([padded.status, padded.json.code, padded.json.data], [200, 200, 'x'.repeat(1000)]);

  // A 401 with a JSON envelope on any call of the till.
  await server.control('POST', '/faults', { path: '/netty/merchant/init/*', status: 401, times: 1 });
  const unauth = await server.api('GET', UNIT, { token });
  assert.deepEqual([unauth.status, unauth.json.code], [401, 401]);
  assert.deepEqual(await server.control('GET', '/faults'), []);
});

test('reals go out as reals and integers as integers', async () => {
  const balance = await server.api('GET', '/netty/merchant/user/get-balance-by-id/mb5001', { token });
  assert.match(balance.text, /^\{"data":500\.0,"code":200,/);

  const goods = await server.api('GET', '/netty/merchant/init/product/page/1', { token });
  const beef = /\{"id":"rg01".*?"skuList":\[\{[^\]]*\}\]/.exec(goods.text)[0];
  assert.match(beef, /"lowPrice":58\.0,/);
  assert.match(beef, /"status":1,/);
  assert.match(beef, /"salePrice":58\.0,/);
  assert.match(beef, /"stockNumber":0\.0,/);
  assert.match(goods.text, /"pages":2,/);

  const queue = await server.api('GET', '/netty/merchant/init/single/shopQueueRules', { token });
  assert.match(queue.text, /"startNo":100[,}]/);

  // A real the till uploads comes back as a real.
  const sock = await connectTill(server, token);
  sock.ws.send('42["orderEvent",{"id":"real-1","type":"orderEvent","route":"add","content":{"id":"o-real","amount":100.0,"counts":4},"createdAt":1}]');
  await sock.wait('eventNoticeReply');
  const order = await server.api('GET', '/netty/cashier/order-info/get-by-id/o-real', { token });
  assert.match(order.text, /"amount":100\.0,"counts":4\}/);
  sock.close();
});

test('paged lists hold "list" and count from page 1', async () => {
  const p1 = await server.api('GET', '/netty/merchant/user/page/1/size/2?searchWord=', { token });
  assert.equal(p1.json.data.list.length, 2);
  assert.equal(p1.json.data.total, 3);
  const p2 = await server.api('GET', '/netty/merchant/user/page/2/size/2', { token });
  assert.equal(p2.json.data.list.length, 1);
  const byPhone = await server.api('GET', '/netty/merchant/user/page/1/size/10?searchWord=13900000002', { token });
  assert.deepEqual(byPhone.json.data.list.map((m) => m.name), ['刘雨欣']);
  const none = await server.api('GET', '/netty/merchant/user/get-by-telephone/13999999999', { token });
  assert.deepEqual([none.json.code, none.json.data], [200, null]);
});

test('reset goes back to the seed', async () => {
  await server.api('POST', '/netty/merchant/user/add-by-telephone', { token, body: { telephone: '13911112222', name: '新会员', sex: 1 } });
  assert.equal((await server.api('GET', '/netty/merchant/user/get-by-telephone/13911112222', { token })).json.data.name, '新会员');
  await server.control('POST', '/reset', { keepSessions: true });
  assert.equal((await server.api('GET', '/netty/merchant/user/get-by-telephone/13911112222', { token })).json.data, null);
  await server.control('POST', '/reset', {});
  assert.equal((await server.api('GET', UNIT, { token })).status, 401, 'a full reset forgets the sessions');
  ({ token } = await signIn(server));
});

test('file uploads are read as multipart and recorded with their file names', async () => {
  const form = new FormData();
  form.append('file', new Blob([Buffer.from('SQLite format 3\0 demo')]), 'cash_data');
  form.append('name', 'database');
  const res = await fetch(`http://127.0.0.1:${server.port}/web-netty/netty/shop-cashier-log/upload`, {
    method: 'POST',
    body: form,
    headers: { Authorization: `Bearer ${token}`, Device: 'android' },
  });
  assert.deepEqual(await res.json(), { data: 1, code: 200, message: 'success' });
  const [call] = await server.control('GET', '/http-calls?path=/netty/shop-cashier-log/upload');
  assert.equal(call.bodyKind, 'multipart');
  assert.deepEqual(call.body, [
    { name: 'file', filename: 'cash_data', contentType: 'application/octet-stream', size: 21 },
    { name: 'name', value: 'database' },
  ]);
  // the database as received is served back; a file that is no SQLite database is refused
  const kept = await fetch(`http://127.0.0.1:${server.port}/files/uploaded-cash_data`);
  assert.equal(Buffer.from(await kept.arrayBuffer()).toString('latin1'), 'SQLite format 3\0 demo');
  const bad = new FormData();
  bad.append('file', new Blob([Buffer.from('not a database')]), 'cash_data');
  const refused = await fetch(`http://127.0.0.1:${server.port}/web-netty/netty/shop-cashier-log/upload`, {
    method: 'POST',
    body: bad,
    headers: { Authorization: `Bearer ${token}`, Device: 'android' },
  });
  assert.equal((await refused.json()).code, 400);
});
