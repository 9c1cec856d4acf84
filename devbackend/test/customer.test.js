'use strict';
// On-account customers and deposit vouchers as the stand-in checks them: a customer's kind,
// settling only a customer's own open entries, and a new deposit named by the till's 32-digit
// id, for a member of the shop, with goods of a quantity above 0, redeemed or abandoned once.
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveTests } = require('./helpers');

let server;
let session;
serveTests((s) => ({ server, session } = s));

const api = (method, path, body) => server.api(method, path, { token: session.token, body });

test('a new customer is a person "O" or a company "P" with its name', async () => {
  const cases = [
    [{ telephone: '13700000051', name: '甲', type: 'O' }, 200],
    [{ telephone: '13700000052', name: '乙', type: 'P', companyName: '乙公司' }, 200],
    [{ telephone: '13700000053', name: '丙', type: 'P' }, 103],
    [{ telephone: '13700000054', name: '丁', type: 'X' }, 103],
    [{ telephone: '1370000005', name: '戊', type: 'O' }, 103],
    [{ telephone: '13700000001', name: '己', type: 'O' }, 291],
  ];
  for (const [body, code] of cases) {
    const r = await api('POST', '/netty/shop-familiarize', body);
    assert.equal(r.json.code, code, JSON.stringify(body));
  }
  const found = await api('GET', '/netty/shop-familiarize/get-by-telephone/13700000052');
  assert.equal(found.json.data.type, 'P');
  assert.equal(found.json.data.companyName, '乙公司');
});

test('settling takes only the open entries of the named customer', async () => {
  // rce04 belongs to rcu02, rce03 is settled already: nothing of rcu01's is open among them.
  const none = await api('PATCH', '/netty/order-familiarize/log/batch-to-pay', { ids: ['rce03', 'rce04'], familiarizeId: 'rcu01' });
  assert.equal(none.json.code, 103);
  const done = await api('PATCH', '/netty/order-familiarize/log/batch-to-pay', { ids: ['rce01', 'rce04'], familiarizeId: 'rcu01' });
  assert.equal(done.json.data, 1);
  const page = await api('GET', '/netty/order-familiarize/page/1/size/20?familiarizeId=rcu02');
  assert.equal(page.json.data.list[0].settleStatus, 0);
});

const ID = '0123456789abcdef0123456789abcdef';
function deposit(over = {}) {
  return {
    id: ID, shopId: 's1001', memberId: 'mb5001', storeMonth: 6,
    productList: [{ name: '桂花米酒', productId: 'rg32', skuId: 'rs321', salePrice: 28, totalPrice: 56, number: 2, typeEnum: 'normal' }],
    ...over,
  };
}

test('a new deposit is checked before it is kept, then redeemed once', async () => {
  const refused = [
    ['/netty/user-stockpile-record/store-in/abc', deposit({ id: 'abc' })],
    [`/netty/user-stockpile-record/store-in/${ID}`, deposit({ id: 'fedcba98765432100123456789abcdef' })],
    [`/netty/user-stockpile-record/store-in/${ID}`, deposit({ shopId: 's2001' })],
    [`/netty/user-stockpile-record/store-in/${ID}`, deposit({ memberId: 'nobody' })],
    [`/netty/user-stockpile-record/store-in/${ID}`, deposit({ productList: [{ skuId: 'rs321', number: 0 }] })],
    [`/netty/user-stockpile-record/store-in/${ID}`, deposit({ storeMonth: 13 })],
  ];
  for (const [path, body] of refused) {
    const r = await api('POST', path, body);
    assert.equal(r.json.code, 103, `${path} ${JSON.stringify(body).slice(0, 120)}`);
  }
  const stored = await api('POST', `/netty/user-stockpile-record/store-in/${ID}`, deposit());
  assert.equal(stored.json.data, 1);
  const again = await api('POST', `/netty/user-stockpile-record/store-in/${ID}`, deposit());
  assert.equal(again.json.code, 419);

  const list = await api('GET', '/netty/user-stockpile-record/page/1/size/20?status=0');
  const mine = list.json.data.list.find((d) => d.id === ID);
  assert.ok(/^\d{6}$/.test(mine.showCode));
  assert.equal(mine.memberSnap.id, 'mb5001');
  const byCode = await api('GET', `/netty/user-stockpile-record/get-effect-by/${mine.showCode}`);
  assert.equal(byCode.json.data.id, ID);
  assert.equal((await api('PATCH', `/netty/user-stockpile-record/store-out/${ID}`)).json.data, 1);
  assert.equal((await api('PATCH', `/netty/user-stockpile-record/store-out/${ID}`)).json.code, 419);
  assert.equal((await api('PATCH', `/netty/user-stockpile-record/abandon-out/${ID}`)).json.code, 419);
  assert.equal((await api('GET', `/netty/user-stockpile-record/get-effect-by/${mine.showCode}`)).json.data, null);
});

test('an abandoned voucher is listed under no state but all', async () => {
  assert.equal((await api('PATCH', '/netty/user-stockpile-record/abandon-out/rdp01')).json.data, 1);
  const all = await api('GET', '/netty/user-stockpile-record/page/1/size/20');
  assert.equal(all.json.data.list.find((d) => d.id === 'rdp01').status, -2);
  for (const status of [0, 1, -1]) {
    const page = await api('GET', `/netty/user-stockpile-record/page/1/size/20?status=${status}`);
    assert.ok(!page.json.data.list.some((d) => d.id === 'rdp01'), `status ${status}`);
  }
});
