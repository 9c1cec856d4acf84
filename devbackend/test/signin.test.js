'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startServer, signIn, encryptSign, md5 } = require('./helpers');

let server;
test.before(async () => {
  server = await startServer();
});
test.after(async () => {
  assert.equal(await server.stop(), 0, 'stops cleanly on SIGTERM');
});

test('the public key file is the one-line PEM the till holds', () => {
  const lines = server.pem.split('\n');
  assert.equal(server.pem.length, 268);
  assert.deepEqual([lines[0], lines[2]], ['-----BEGIN PUBLIC KEY-----', '-----END PUBLIC KEY-----']);
  assert.equal(lines[1].length, 216);
  const key = crypto.createPublicKey(server.pem);
  assert.equal(key.asymmetricKeyDetails.modulusLength, 1024);
});

test('account check verifies the RSA sign and the password', async () => {
  const account = '13800000000';
  const macId = 'A1B2C3D4-0000-1111-2222-333344445555';
  const pwd = md5('123456');
  const good = encryptSign(server.pem, md5(`account=${account}&macId=${macId}&password=${pwd}`));
  const call = (body) => server.api('POST', '/netty/cashier/login/get-shop-list', { body });

  const ok = await call({ account, password: pwd, macId, sign: good });
  assert.equal(ok.json.code, 200);
  assert.match(ok.json.data.token, /^[0-9a-f]{32}$/);
  assert.deepEqual(
    ok.json.data.shopList.map((s) => [s.id, s.registerType]),
    [['s1001', 'restaurant'], ['s2001', 'market']],
  );

  const cases = [
    ['wrong password, signed over it', { password: md5('111111'), sign: encryptSign(server.pem, md5(`account=${account}&macId=${macId}&password=${md5('111111')}`)) }, 321],
    ['sign made for another device', { sign: encryptSign(server.pem, md5(`account=${account}&macId=OTHER&password=${pwd}`)) }, 103],
    ['sign that is no cipher text', { sign: Buffer.alloc(128, 7).toString('base64') }, 103],
    ['sign missing', { sign: '' }, 103],
    ['disabled clerk', { account: '13800000003', password: md5('654321'), sign: encryptSign(server.pem, md5(`account=13800000003&macId=${macId}&password=${md5('654321')}`)) }, 405],
  ];
  for (const [name, change, code] of cases) {
    const r = await call({ account, password: pwd, macId, sign: good, ...change });
    assert.equal(r.status, 200, name);
    assert.equal(r.json.code, code, name);
    assert.equal(r.json.data, null, name);
  }
});

test('the sign-in token opens the clerk and shop calls; a bad token gets a JSON 401', async () => {
  const { token } = await signIn(server, { shopId: 's2001' });
  assert.match(token, /^[0-9a-f]{32}$/);
  const clerk = await server.api('GET', '/netty/cashier/login/get-by-token', { token });
  assert.equal(clerk.json.data.id, 'c2001');
  assert.deepEqual(JSON.parse(clerk.json.data.menuSnap).Cashier.sales.order, ['settle', 'cancel', 'refund', 'refundSub', 'discount', 'give', 'changePrice', 'cashBox', 'backCheckout']);
  const shop = await server.api('GET', '/netty/cashier/login/get-shop-by-token', { token });
  assert.equal(shop.json.data.registerType, 'market');

  const bad = await server.api('GET', '/netty/cashier/login/get-by-token', { token: 'f'.repeat(32) });
  assert.equal(bad.status, 401);
  assert.equal(bad.json.code, 401);
  assert.match(bad.headers.get('content-type'), /application\/json/);

  // The error log is taken whatever the token, even "Bearer " alone.
  const log = await server.api('POST', '/netty/error-log/save', { headers: { Authorization: 'Bearer ' }, body: { appVersion: '3.0.0', errorInfo: '{}', phoneSystem: 'Linux' } });
  assert.deepEqual([log.status, log.json.code, log.json.data], [200, 200, 1]);
});

test('terminal binding gives the till the id md5hex(macId)', async () => {
  const { token, macId } = await signIn(server, { macId: 'BIND-TEST-MAC' });
  const bind = await server.api('PATCH', `/netty/shop-device/update-name-by-macId/${macId}`, { token, body: { name: ' 前台2号 ' } });
  assert.equal(bind.json.data, 1);
  const term = await server.api('GET', '/netty/merchant/init/single/terminal', { token });
  assert.deepEqual(term.json.data, { id: md5(macId), name: ' 前台2号 ', macId, isAccept: term.json.data.isAccept });
  const calls = await server.control('GET', '/http-calls?path=/netty/shop-device/update-name-by-macId/BIND-TEST-MAC');
  assert.equal(calls.length, 1);
  assert.equal(calls[0].headers.device, 'android');
  assert.deepEqual(calls[0].body, { name: ' 前台2号 ' });
});

test('two machines bound under one name are two terminals named apart; a machine bound again keeps its name', async () => {
  const names = [];
  for (const macId of ['APART-MAC-1', 'APART-MAC-2', 'APART-MAC-3', 'APART-MAC-2']) {
    const { token } = await signIn(server, { macId });
    const bind = await server.api('PATCH', `/netty/shop-device/update-name-by-macId/${macId}`, { token, body: { name: 'POS-1' } });
    assert.equal(bind.json.data, 1);
    const term = await server.api('GET', '/netty/merchant/init/single/terminal', { token });
    names.push(term.json.data.name);
  }
  assert.deepEqual(names, ['POS-1', 'POS-2', 'POS-3', 'POS-2']);
  const { token } = await signIn(server, { macId: 'APART-MAC-4' });
  await server.api('PATCH', '/netty/shop-device/update-name-by-macId/APART-MAC-4', { token, body: { name: '前台' } });
  await server.api('PATCH', '/netty/shop-device/update-name-by-macId/APART-MAC-5', { token, body: { name: '前台' } });
  const state = await server.control('GET', '/state');
  assert.deepEqual([state.terminals.s1001['APART-MAC-4'].name, state.terminals.s1001['APART-MAC-5'].name], ['前台', '前台-2']);
});

test('a restart keeps the key pair and the sessions, so a signed-in till stays signed in', async () => {
  const first = await startServer({ keepData: true });
  const { token } = await signIn(first);
  await first.stop();
  const second = await startServer({ dataDir: first.dataDir });
  try {
    assert.equal(second.pem, first.pem);
    const r = await second.api('GET', '/netty/cashier/login/get-by-token', { token });
    assert.equal(r.json.data.id, 'c1001');
  } finally {
    await second.stop();
  }
});
