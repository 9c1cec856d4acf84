'use strict';
// Sign-in, shop choice, terminal binding and the system calls around them.

const clock = require('../clock');
const { Refusal, HttpError } = require('../http');
const { decryptPkcs1, md5hex, randomHex } = require('../keys');
const E = require('../entities');

const SMS_CODE = '123456';
const SMS_WAIT_SECONDS = 60;
const REGISTER_TYPES = ['restaurant', 'market', 'munchies', 'regimen'];
const MD5 = /^[0-9a-f]{32}$/;

function text(v) {
  return v === null || v === undefined ? '' : String(v);
}

// The name a terminal is bound under: the one asked for, unless another machine's terminal of
// the shop has it already; then the first free one counting on from it ("POS-1" -> "POS-2"; a
// name without a number at its end gets "-2").
function nameApart(terminals, macId, name) {
  const taken = new Set(Object.entries(terminals).filter(([m]) => m !== macId).map(([, t]) => t.name));
  if (!taken.has(name)) return name;
  const m = /^(.*?)(\d+)$/.exec(name);
  const stem = m ? m[1] : `${name}-`;
  for (let n = m ? Number(m[2]) + 1 : 2; ; n++) if (!taken.has(`${stem}${n}`)) return `${stem}${n}`;
}

module.exports = function loginRoutes(router, app) {
  const { store } = app;

  router.post('/netty/cashier/login/get-shop-list', { auth: 'temporary' }, (ctx) => {
    const b = ctx.body || {};
    const account = text(b.account);
    const password = text(b.password).toLowerCase();
    const macId = text(b.macId);
    const plain = decryptPkcs1(app.keys.privateKey, text(b.sign));
    const expected = md5hex(`account=${account}&macId=${macId}&password=${text(b.password)}`);
    if (!plain || plain.toString('latin1') !== expected) throw new Refusal(103, 'sign check failed');
    const clerk = store.clerkByAccount(account);
    if (!clerk || clerk.passwordMd5 !== password) throw new Refusal(321, 'wrong account or password');
    if (clerk.status !== 1) throw new Refusal(405, 'account disabled');
    const token = randomHex(16);
    store.sessions.temporary[token] = { account, macId, createdAt: clock.now() };
    store.saveSessions();
    return {
      token,
      shopList: clerk.shops.map((l) => store.shopInfo(l.shopId)).filter(Boolean),
    };
  });

  router.post('/netty/cashier/login/fill-shop-info/:shopId', { auth: 'temporary' }, (ctx) => {
    const temp = ctx.bearer ? store.sessions.temporary[ctx.bearer] : null;
    if (!temp) throw new HttpError(401, 401, 'unknown temporary token');
    const clerk = store.clerkByAccount(temp.account);
    const link = clerk && clerk.shops.find((s) => s.shopId === ctx.params.shopId);
    if (!link || !store.shop(link.shopId)) throw new Refusal(103, 'shop not open to this account');
    const token = randomHex(16);
    store.sessions.signIn[token] = {
      account: clerk.account,
      cashierId: link.id,
      shopId: link.shopId,
      macId: temp.macId,
      createdAt: clock.now(),
    };
    store.saveSessions();
    return token;
  });

  router.get('/netty/cashier/login/get-by-token', { auth: 'signIn' }, (ctx) => {
    return store.cashierInfo(store.clerkByAccount(ctx.session.account), ctx.session.shopId);
  });

  router.get('/netty/cashier/login/get-shop-by-token', { auth: 'signIn' }, (ctx) => store.shopInfo(ctx.session.shopId));

  router.patch('/netty/shop-device/update-name-by-macId/:macId', { auth: 'signIn' }, (ctx) => {
    const name = ctx.body && ctx.body.name;
    if (typeof name !== 'string' || name.trim() === '') throw new Refusal(103, 'terminal name is empty');
    const macId = ctx.params.macId;
    const shopId = ctx.session.shopId;
    const terminals = (store.sessions.terminals[shopId] = store.sessions.terminals[shopId] || {});
    const known = terminals[macId];
    // The first till bound in a shop takes its online orders.
    const isAccept = known ? known.isAccept : Object.keys(terminals).length === 0 ? 1 : 0;
    terminals[macId] = { id: md5hex(macId), name: nameApart(terminals, macId, name), macId, isAccept };
    store.saveSessions();
    return 1;
  });

  router.patch('/netty/cashier/login/verify-auth-code', { auth: 'signIn' }, (ctx) => {
    const b = ctx.body || {};
    const code = text(b.code);
    const authCode = text(b.authCode).toLowerCase();
    const ok = store.clerks.some(
      (c) => c.status === 1 && c.authMd5 && c.authMd5 === authCode && c.shops.some((l) => l.shopId === ctx.session.shopId && l.code === code),
    );
    if (!ok) throw new Refusal(321, 'authorisation refused');
    return 1;
  });

  router.patch('/netty/cashier/login/:cashierId', { auth: 'signIn' }, (ctx) => {
    const b = ctx.body || {};
    const password = text(b.password).toLowerCase();
    if (!MD5.test(password)) throw new Refusal(103, 'password must be an MD5 digest');
    if (ctx.params.cashierId !== ctx.session.cashierId) throw new Refusal(103, 'not the signed-in clerk');
    store.clerkByAccount(ctx.session.account).passwordMd5 = password;
    return 1;
  });

  router.post('/netty/cashier/login/device-login', { auth: 'temporary' }, (ctx) => {
    const b = ctx.body || {};
    const clerk = store.clerkByAccount(text(b.account));
    if (!clerk || clerk.passwordMd5 !== md5hex(text(b.password))) throw new Refusal(321, 'wrong account or password');
    const shop = store.shop(clerk.shops[0].shopId);
    return E.make(E.SellerInfo, { sellerName: shop.info.shopName, logo: shop.info.logo || '', id: shop.info.id });
  });

  router.post('/netty/sms/send/:mobile', { auth: 'temporary' }, () => String(SMS_WAIT_SECONDS));

  router.post('/netty/shop/info', { auth: 'temporary' }, (ctx) => {
    const b = ctx.body || {};
    const account = text(b.account);
    if (text(b.verifyCode) !== SMS_CODE) throw new Refusal(311, 'wrong verification code');
    if (!/^\d{11}$/.test(account)) throw new Refusal(103, 'account must be an 11-digit mobile number');
    if (store.clerkByAccount(account)) throw new Refusal(291, 'number already registered');
    if (!REGISTER_TYPES.includes(text(b.registerType))) throw new Refusal(103, 'unknown registerType');
    if (text(b.shopName).trim() === '') throw new Refusal(103, 'shop name is empty');
    if (!MD5.test(text(b.password).toLowerCase())) throw new Refusal(103, 'password must be an MD5 digest');
    return app.newShop({ account, passwordMd5: text(b.password).toLowerCase(), shopName: text(b.shopName), registerType: text(b.registerType) });
  });

  // Null (no newer version) unless a test offered one (control: app-update).
  router.get('/netty/app-version/get-last-version', { auth: 'temporary' }, () => app.files.appUpdate);

  router.get('/netty/shop/info/transfer-manage', { auth: 'signIn' }, () => ({ token: randomHex(16) }));

  // Answered whatever the token: the till sends it before sign-in too, and a
  // 401 here would throw it back to the sign-in page.
  router.post('/netty/error-log/save', { auth: 'none' }, () => 1);

  router.post('/netty/store-client/oss/upload-error-file', { auth: 'signIn' }, () => 1);

  // The database a till sends when asked by "sysLogEvent": it must be an SQLite file; the last
  // one is kept under /files/uploaded-NAME for tests to open.
  router.post('/netty/shop-cashier-log/upload', { auth: 'signIn' }, (ctx) => {
    const parts = Array.isArray(ctx.body) ? ctx.body : [];
    const file = parts.find((p) => p.filename !== undefined && p.bytes);
    if (!file) throw new Refusal(400, 'no file part');
    if (!file.bytes.subarray(0, 16).equals(Buffer.from('SQLite format 3\0', 'latin1'))) throw new Refusal(400, 'not an SQLite database');
    app.files.put(`uploaded-${file.filename}`, file.bytes);
    return 1;
  });
};

module.exports.SMS_CODE = SMS_CODE;
