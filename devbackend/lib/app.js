'use strict';
// Puts the stand-in together: the HTTP API under /web-netty/netty/, the
// socket.io channel and the control interface, all on one port.

const clock = require('./clock');
const http = require('node:http');
const path = require('node:path');
const keys = require('./keys');
const { Store } = require('./store');
const { Records } = require('./records');
const { Faults } = require('./faults');
const { Router, HttpError, Refusal, readBody, decodeBody, envelope, send } = require('./http');
const { Channel } = require('./socket');
const { Effects } = require('./effects');
const { Payments } = require('./payments');
const { Files } = require('./files');
const { stringify, clone } = require('./json');
const controlInterface = require('./control');

const API_PREFIX = '/web-netty';

function bearer(req) {
  const h = req.headers.authorization;
  if (typeof h !== 'string') return null;
  const m = /^Bearer (.*)$/.exec(h);
  return m && m[1] !== '' ? m[1] : null;
}

function createApp({ dataDir, fixturesDir = path.join(__dirname, '..', 'fixtures'), log = () => {} } = {}) {
  if (!dataDir) throw new Error('a data directory is required');
  const app = { log };
  app.keys = keys.loadOrCreate(dataDir);
  app.store = new Store({ fixturesDir, dataDir });
  app.records = new Records();
  app.faults = new Faults();
  app.effects = new Effects(app);
  app.payments = new Payments(app);
  app.files = new Files(app);

  app.router = new Router();
  for (const family of ['login', 'init', 'member', 'order', 'goods', 'customer']) {
    require(`./routes/${family}`)(app.router, app);
  }

  app.server = http.createServer((req, res) => {
    handle(app, req, res).catch((e) => {
      log(`request ${req.method} ${req.url}: ${e.stack || e}`);
      send(res, 500, envelope(null, 500, 'internal error'));
    });
  });
  // Idle connections stay open longer than the till's own connection cache keeps them (120 s),
  // so the till never writes a request onto a connection this server is just closing.
  app.server.keepAliveTimeout = 130000;
  app.server.headersTimeout = 131000;
  app.channel = new Channel(app.server, app);
  const control = controlInterface(app);
  app.control = control;

  app.reset = ({ keepSessions = false } = {}) => {
    app.store.reset({ keepSessions });
    app.records.clear();
    app.faults.clear();
    app.channel.resetSettings();
    app.files.reset();
    if (!keepSessions) app.channel.drop();
  };

  // A shop signed up from the till: an empty catalogue with default settings.
  app.newShop = ({ account, passwordMd5, shopName, registerType }) => {
    const store = app.store;
    const shopId = store.nextId('s');
    const info = { id: shopId, merchantId: store.merchantId, shopName, registerType, phone: account, logo: '', postTime: clock.date().toISOString().slice(0, 10) };
    const shop = { info, singles: { receiptSales: {}, currency: {}, tableSubscribeConfig: {}, shopQueueRules: { startNo: 0 }, shopScoreConfig: {} }, terminals: {} };
    for (const k of require('./fixtures').SHOP_LISTS) shop[k] = [];
    shop.orders = new Map();
    shop.reservations = [];
    shop.stockDocs = [];
    store.shops.set(shopId, shop);
    store.clerks.push({
      account,
      password: null,
      passwordMd5,
      authMd5: null,
      name: '店长',
      status: 1,
      shops: [{ shopId, id: store.nextId('c'), code: '001', rights: ['settle', 'cancel', 'refund', 'refundSub', 'discount', 'give', 'changePrice', 'cashBox', 'backCheckout'], maxDiscountAmount: 0 }],
    });
    return shopId;
  };

  app.listen = (port, host = '127.0.0.1') =>
    new Promise((resolve, reject) => {
      app.server.once('error', reject);
      app.server.listen(port, host, () => {
        app.server.off('error', reject);
        resolve(app.server.address().port);
      });
    });

  app.close = async () => {
    await new Promise((resolve) => {
      for (const s of app.channel.sockets()) s.disconnect(true);
      app.channel.io.close(() => resolve());
      app.server.closeAllConnections();
    });
  };

  return app;
}

async function handle(app, req, res) {
  const url = new URL(req.url, 'http://localhost');
  if (url.pathname.startsWith('/__control/')) return app.control(req, res, url);
  if (app.files.serve(req, res, url)) return;
  if (!url.pathname.startsWith(API_PREFIX + '/')) {
    return send(res, 404, envelope(null, 404, 'not found'));
  }
  const entry = app.records.addHttp({
    time: clock.now(),
    method: req.method,
    path: url.pathname,
    query: Object.fromEntries(url.searchParams),
    headers: { ...req.headers },
    bodyKind: null,
    body: null,
    status: null,
    reply: null,
  });
  if (req.headers.device !== 'android') {
    // The backend tells its clients apart by this header; a call without it is a fault of the caller.
    app.records.addProtocolError({ kind: 'http', path: url.pathname, message: 'call without the "Device: android" header' });
  }
  const finish = (status, value) => {
    entry.status = status;
    entry.reply = value;
    entry.durationMs = clock.now() - entry.time;
  };

  let body;
  try {
    const decoded = decodeBody(req, await readBody(req));
    entry.bodyKind = decoded.kind;
    entry.body = decoded.value;
    body = decoded.value;
  } catch (e) {
    const status = e instanceof HttpError ? e.status : 400;
    finish(status, { data: null, code: status, message: e.message });
    return send(res, status, envelope(null, status, e.message));
  }

  const rule = app.faults.take(req.method, url.pathname);
  if (rule) {
    entry.fault = rule.id;
    const answered = await app.faults.apply(rule, req, res, stringify);
    if (answered) {
      finish(rule.drop ? 'dropped' : res.statusCode, rule.drop ? null : { fault: rule.id });
      return;
    }
  }

  const apiPath = url.pathname.slice(API_PREFIX.length);
  const m = app.router.match(req.method, apiPath);
  if (!m || m.methodNotAllowed) {
    const status = m ? 405 : 404;
    const reply = { data: null, code: status, message: m ? 'method not allowed' : `no endpoint ${apiPath}` };
    finish(status, reply);
    return send(res, status, stringify(reply));
  }

  const ctx = {
    req,
    url,
    query: Object.fromEntries(url.searchParams),
    params: m.params,
    body,
    bearer: bearer(req),
    session: null,
    shop: null,
  };
  const auth = m.route.auth || 'signIn';
  if (auth === 'signIn') {
    const session = ctx.bearer ? app.store.sessions.signIn[ctx.bearer] : null;
    const shop = session ? app.store.shop(session.shopId) : null;
    if (!session || !shop) {
      const reply = { data: null, code: 401, message: 'token invalid or expired' };
      finish(401, reply);
      return send(res, 401, stringify(reply));
    }
    ctx.session = session;
    ctx.shop = shop;
  }

  let reply;
  let status = 200;
  try {
    const data = await m.route.handler(ctx);
    reply = { data: data === undefined ? null : data, code: 200, message: 'success' };
  } catch (e) {
    if (e instanceof Refusal) reply = { data: null, code: e.code, message: e.message };
    else if (e instanceof HttpError) {
      status = e.status;
      reply = { data: null, code: e.code, message: e.message };
    } else {
      app.log(`${req.method} ${apiPath}: ${e.stack || e}`);
      status = 500;
      reply = { data: null, code: 500, message: 'internal error' };
    }
  }
  const text = stringify(reply);
  finish(status, clone(reply));
  send(res, status, text);
}

module.exports = { createApp };
