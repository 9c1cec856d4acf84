'use strict';
// Stock documents of the market shop: stock in and out move a SKU by a positive quantity, a
// stocktaking line sets the count (of the SKU, or of one of its purchase batches), every changed
// SKU is pushed to the tills as a "stock" record, and a document that cannot be booked whole
// changes nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests, signIn, connectTill } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server } = s), { signIn: false });
test.beforeEach(async () => {
  if (!session) session = await signIn(server, { shopId: 's2001' });
});

const num = (v) => (v !== null && typeof v === 'object' && 'value' in v ? v.value : Number(v));
const api = (method, path, body) => server.api(method, path, { token: session.token, body });
const stockOf = async (skuId) => Number((await api('GET', `/netty/product/product-info/get-stock/${skuId}`)).json.data);
async function batch(id) {
  return (await server.control('GET', '/data/s2001/batches')).find((b) => b.id === id);
}

test('counting batch 7001 of 每日坚果 as 8 leaves that batch at 8 and the SKU at 22', async () => {
  assert.equal(await stockOf('ms131'), 24);
  assert.equal(num((await batch(7001)).stockNumber), 10);
  const sock = await connectTill(server, session.token);
  const r = await api('POST', '/netty/product-inventory/batch', {
    list: [{ skuId: 'ms131', inventoryNumber: 8.0, purchaseMapId: 7001, thisBatch: 'B20231001', originNumber: 10.0 }],
  });
  assert.equal(r.json.code, 200, r.text);
  assert.equal(num((await batch(7001)).stockNumber), 8);
  assert.equal(num((await batch(7002)).stockNumber), 14);
  assert.equal(await stockOf('ms131'), 22);
  const pushed = await sock.wait((e) => e.name === 'shopSyncEvent' && e.data.type === 'stock');
  const content = typeof pushed.data.content === 'string' ? JSON.parse(pushed.data.content) : pushed.data.content;
  assert.equal(content.skuId, 'ms131');
  assert.equal(num(content.stockNumber), 22);
  sock.close();

  // A count without a batch sets the SKU's whole stock.
  assert.equal((await api('POST', '/netty/product-inventory/batch', { list: [{ skuId: 'ms131', inventoryNumber: 0 }] })).json.code, 200);
  assert.equal(await stockOf('ms131'), 0);
});

test('the stock of goods kept in batches is always the sum of its batches', async () => {
  const batchesOf = async (skuId) => (await server.control('GET', '/data/s2001/batches')).filter((b) => b.skuId === skuId);
  const figures = async () => {
    const list = await batchesOf('ms101');
    const stock = await stockOf('ms101');
    assert.equal(list.reduce((sum, b) => sum + num(b.stockNumber), 0), stock, JSON.stringify(list));
    return [stock, list.map((b) => num(b.stockNumber))];
  };
  const post = async (path, body) => assert.equal((await api('POST', path, body)).json.code, 200);
  assert.deepEqual(await figures(), [30, [30]]);
  // 冷鲜鸡腿: a stock-in of 20 is a purchase batch of its own, named after the day.
  await post('/netty/product-stock-detail/batch-in/other', { type: 'other', list: [{ skuId: 'ms101', productId: 'ms101', number: 20.0, manufactureDate: null }] });
  assert.deepEqual(await figures(), [50, [30, 20]]);
  const fresh = (await batchesOf('ms101'))[1];
  assert.match(fresh.thisBatch, /^B\d{8}$/);
  assert.equal(num(fresh.actualNumber), 20);
  assert.ok(fresh.expireDate > fresh.manufactureDate, 'the goods shelf life gives the expiry');
  // Counting B20231113 (book 30) as 29 moves that batch alone.
  await post('/netty/product-inventory/batch', { list: [{ skuId: 'ms101', inventoryNumber: 29.0, purchaseMapId: 7005, thisBatch: 'B20231113', originNumber: 30.0 }] });
  assert.deepEqual(await figures(), [49, [29, 20]]);
  // A stock-out takes from the batch that expires first.
  await post('/netty/product-stock-detail/batch-out/other-out', { type: 'other-out', list: [{ skuId: 'ms101', number: 5.0 }] });
  assert.deepEqual(await figures(), [44, [24, 20]]);
  // A count without a batch: a surplus joins the newest batch, a shortfall leaves the first to expire.
  await post('/netty/product-inventory/batch', { list: [{ skuId: 'ms101', inventoryNumber: 50.0, originNumber: 44.0 }] });
  assert.deepEqual(await figures(), [50, [24, 26]]);
  await post('/netty/product-inventory/batch', { list: [{ skuId: 'ms101', inventoryNumber: 10.0, originNumber: 50.0 }] });
  assert.deepEqual(await figures(), [10, [0, 10]]);
});

test('stock in and out move the SKU by the line quantity and keep the document', async () => {
  const line = (number) => ({ skuId: 'ms201', productId: 'ms201', number });
  assert.equal((await api('POST', '/netty/product-stock-detail/batch-in/other', { type: 'other', list: [line(27.0)] })).json.code, 200);
  assert.equal(await stockOf('ms201'), 267);
  assert.equal((await api('POST', '/netty/product-stock-detail/batch-out/other-out', { type: 'other-out', list: [line(7.5)] })).json.code, 200);
  assert.equal(await stockOf('ms201'), 259.5);
  const docs = await server.control('GET', '/data/s2001/stockDocs');
  assert.deepEqual(docs.map((d) => [d.kind, d.type, num(d.doc.list[0].number)]), [['in', 'other', 27], ['out', 'other-out', 7.5]]);
});

test('a document that cannot be booked whole is refused and changes nothing', async () => {
  const cases = [
    ['/netty/product-stock-detail/batch-in/other', { type: 'other', list: [] }],
    ['/netty/product-stock-detail/batch-in/other', { type: 'other' }],
    ['/netty/product-stock-detail/batch-in/other', { type: 'other', list: [{ skuId: 'ms201', number: 2 }, { skuId: 'ms201', number: 0 }] }],
    ['/netty/product-stock-detail/batch-out/other-out', { type: 'other-out', list: [{ skuId: 'ms201', number: -3 }] }],
    ['/netty/product-stock-detail/batch-out/other-out', { type: 'other-out', list: [{ skuId: 'nope', number: 1 }] }],
    ['/netty/product-inventory/batch', { list: [] }],
    ['/netty/product-inventory/batch', { list: [{ skuId: 'ms131', inventoryNumber: -1 }] }],
    ['/netty/product-inventory/batch', { list: [{ skuId: 'ms131' }] }],
    // a batch of another SKU
    ['/netty/product-inventory/batch', { list: [{ skuId: 'ms201', inventoryNumber: 3, purchaseMapId: 7001 }] }],
  ];
  for (const [path, body] of cases) {
    const r = await api('POST', path, body);
    assert.equal(r.json.code, 103, `${path} ${JSON.stringify(body)}: ${r.text}`);
  }
  assert.equal(await stockOf('ms201'), 240);
  assert.equal(await stockOf('ms131'), 24);
  assert.equal(num((await batch(7001)).stockNumber), 10);
  assert.deepEqual(await server.control('GET', '/data/s2001/stockDocs'), []);
});
