'use strict';
// The control interface for tests, under /__control/ on the same port.
// Plain JSON in and out (no envelope); see README.md for every route.

const clock = require('./clock');
const { Router, send, readBody, decodeBody, HttpError } = require('./http');
const { stringify, clone } = require('./json');
const { pick } = require('./records');
const { randomHex } = require('./keys');

const PAY_MODES = ['auto', 'success', 'payError', 'userPaying', 'none'];
const SETTINGS = {
  ackUploads: 'boolean',
  ackDelayMs: 'number',
  sendOnline: 'boolean',
  answerSyncInit: 'boolean',
  payMode: 'string',
  payDelayMs: 'number',
  refuseConnections: 'boolean',
  relay: 'boolean',
};

function bad(message) {
  return new HttpError(400, 400, message);
}

function plainData(v) {
  if (v instanceof Map) return [...v.values()];
  return v;
}

module.exports = function controlInterface(app) {
  const router = new Router();
  const { store, records, faults, channel } = app;

  router.get('/__control/state', () => ({
    sockets: channel.sockets().map((s) => channel.describe(s)),
    sessions: {
      signIn: Object.entries(store.sessions.signIn).map(([token, s]) => ({ token, ...s })),
      temporary: Object.keys(store.sessions.temporary).length,
    },
    terminals: store.sessions.terminals,
    settings: channel.settings,
    faults: faults.rules,
    counts: { httpCalls: records.http.length, socketEvents: records.socket.length, uploads: records.uploads.size },
    seq: records.seq,
    publicKeyFile: app.keys.publicPath,
  }));

  router.get('/__control/public-key', () => ({ file: app.keys.publicPath, pem: app.keys.publicPem }));

  router.post('/__control/reset', (ctx) => {
    const keepSessions = Boolean(ctx.body && ctx.body.keepSessions);
    app.reset({ keepSessions });
    clock.setOffset(0);
    return { ok: true, keepSessions };
  });

  // The stand-in's clock moved from real time by offsetMs (0: real time again), as a till under
  // test with a shifted clock sees it.
  router.post('/__control/clock', (ctx) => {
    const b = ctx.body || {};
    if (!Number.isFinite(b.offsetMs)) throw bad('"offsetMs" is a number of milliseconds');
    clock.setOffset(b.offsetMs);
    return { now: clock.now() };
  });

  router.post('/__control/clear', () => {
    records.clear();
    return { ok: true };
  });

  router.post('/__control/emit', (ctx) => {
    const b = ctx.body || {};
    if (typeof b.event !== 'string' || b.event === '') throw bad('"event" is required');
    const sent = channel.push(b.event, b.payload === undefined ? null : b.payload, { socketId: b.socketId, shopId: b.shopId });
    return { sent };
  });

  // A pushed change with a fresh id and the current time filled in.
  router.post('/__control/sync', (ctx) => {
    const b = ctx.body || {};
    if (typeof b.type !== 'string' || b.type === '') throw bad('"type" is required');
    const event = b.event || 'shopSyncEvent';
    const payload = {
      id: b.id || randomHex(16),
      type: b.type,
      route: b.route === undefined ? 'patch' : b.route,
      content: b.content === undefined ? null : b.content,
      time: b.time === undefined ? clock.now() : b.time,
    };
    if (event === 'shopInitEvent') {
      payload.createdAt = payload.time;
      delete payload.time;
      delete payload.route;
    }
    const sent = channel.push(event, payload, { socketId: b.socketId, shopId: b.shopId });
    return { sent, event, payload };
  });

  // The shop a control call names, or the first signed-in till's.
  function shopOfBody(b) {
    const signedIn = channel.sockets().find((s) => s.data && s.data.session);
    const shopId = b.shopId || (signedIn ? signedIn.data.session.shopId : null);
    const shop = shopId ? store.shop(shopId) : null;
    if (!shop) throw bad('"shopId" is required (no signed-in till to take it from)');
    return shop;
  }

  // A reservation made at the backend (by telephone, on the mini-app): kept and pushed to the
  // shop's tills as "tableSubscribe"/"add". Fields as the booking call takes them, plus shopId
  // (default: the first signed-in till's shop) and tableId.
  router.post('/__control/reservation', (ctx) => {
    const b = ctx.body || {};
    const shop = shopOfBody(b);
    let r;
    try {
      r = app.addReservation(shop, b.tableId, b);
    } catch (e) {
      throw bad(e.message);
    }
    return r;
  });

  // A customer's order from the mini-app, built from SKUs of the shop and
  // pushed to its tills: a paid online order ("orderEvent" "closed"), or,
  // with a tableId, a batch of dishes for that table ("subOrderEvent").
  // The customer (nickName, telephone) is its creator; a counter order
  // carries them as its address too, with the delivery address (city,
  // address) of a take-away.
  router.post('/__control/online-order', (ctx) => {
    const b = ctx.body || {};
    const shop = shopOfBody(b);
    if (!Array.isArray(b.lines) || b.lines.length === 0) throw bad('"lines" is a list of [skuId, number]');
    const tableId = b.tableId || null;
    if (tableId && !shop.tables.some((t) => t.id === tableId)) throw bad(`no table ${tableId}`);
    const id = b.id ? String(b.id) : `${clock.now()}${String(Math.floor(Math.random() * 10000)).padStart(4, '0')}`;
    let order;
    try {
      order = store.expandOrder(
        shop,
        {
          id,
          serialNo: b.serialNo,
          memberId: b.memberId,
          createdAt: clock.now(),
          lines: b.lines,
          tableId,
          counts: b.counts,
          // A table batch is placed as it is sent (the till keeps its sub-orders closed too);
          // it is paid later with the table.
          status: 'closed',
          payments: tableId ? [] : [{ payType: b.payType || 'wechatPay', tradeNumber: `DEMO${randomHex(8)}` }],
          remark: b.remark,
        },
        shop.orders.size + 1,
      );
    } catch (e) {
      throw bad(e.message);
    }
    order.orderType = 'miniapp';
    order.isAccepted = 0;
    // A pre-order for a reservation names it.
    if (b.predateOrderId !== undefined) order.predateOrderId = String(b.predateOrderId);
    const customer = { nickName: b.nickName || '小程序顾客', telephone: b.telephone || '13600000099' };
    order.creatorSnap = { telephone: customer.telephone, headImg: null, nickName: customer.nickName };
    let event;
    if (tableId) {
      const master = [...shop.orders.values()].find((o) => o.tableId === tableId && !o.masterId && o.status === 'opening');
      order.masterId = master ? master.id : b.masterId || null;
      order.isMaster = 0;
      order.sendType = 'table';
      event = 'subOrderEvent';
      if (!shop.subOrders) shop.subOrders = new Map();
      shop.subOrders.set(order.id, order);
    } else {
      order.sendType = b.sendType || 'takeself';
      const delivered = order.sendType === 'takeaway';
      order.addressSnap = {
        id: `ad${id}`,
        name: customer.nickName,
        telephone: customer.telephone,
        city: delivered ? b.city || '杭州市、滨江区' : null,
        detail: delivered ? b.address || '江南大道1088号3幢1201室' : null,
      };
      // The pick-up code the customer is shown: 4 digits, as the till's keypad takes them.
      if (b.claimNo !== undefined && !/^[0-9]{1,16}$/.test(String(b.claimNo))) throw bad('"claimNo" is 1 to 16 digits');
      order.claimNo = b.claimNo !== undefined ? String(b.claimNo) : String(Math.floor(Math.random() * 10000)).padStart(4, '0');
      order.claimStatus = 0;
      event = 'orderEvent';
      shop.orders.set(order.id, order);
    }
    const payload = { id: randomHex(16), type: event, route: tableId ? 'add' : 'closed', content: order, time: clock.now() };
    const sent = channel.push('shopSyncEvent', payload, { shopId: shop.info.id });
    return { sent, payload };
  });

  router.get('/__control/uploads', (ctx) => pick([...records.uploads.values()], ctx.query, ['event', 'type', 'route', 'socketId']));
  router.get('/__control/uploads/:id', (ctx) => {
    const u = records.uploads.get(ctx.params.id);
    if (!u) throw new HttpError(404, 404, 'no upload with that id');
    return u;
  });
  router.get('/__control/socket-events', (ctx) => pick(records.socket, ctx.query, ['dir', 'event', 'socketId']));
  router.get('/__control/http-calls', (ctx) => pick(records.http, ctx.query, ['path', 'method', 'status']));

  router.get('/__control/faults', () => faults.rules);
  router.post('/__control/faults', (ctx) => {
    try {
      return faults.add(ctx.body || {});
    } catch (e) {
      throw bad(e.message);
    }
  });
  router.delete('/__control/faults', () => {
    faults.clear();
    return { ok: true };
  });
  router.post('/__control/faults/clear', () => {
    faults.clear();
    return { ok: true };
  });

  // The changes the next "shopSyncInit" answers with, as "shopSyncEvent" pushes.
  router.post('/__control/sync-init', (ctx) => {
    const b = ctx.body || {};
    if (!Array.isArray(b.records)) throw bad('"records" is a list of {type, route, content}');
    for (const r of b.records) if (!r || typeof r.type !== 'string' || r.type === '') throw bad('each record needs a "type"');
    channel.settings.syncInitRecords = b.records.map((r) => ({ ...r }));
    return { queued: b.records.length };
  });

  router.get('/__control/protocol-errors', (ctx) => pick(records.protocolErrors, ctx.query, ['kind', 'event', 'shopId']));

  router.get('/__control/socket', () => channel.settings);
  router.post('/__control/socket', (ctx) => {
    const b = ctx.body || {};
    for (const [k, v] of Object.entries(b)) {
      if (!(k in SETTINGS)) throw bad(`unknown setting "${k}"`);
      const want = SETTINGS[k];
      const value = want === 'number' ? Number(v) : v;
      if (typeof value !== want || (want === 'number' && !(value >= 0))) throw bad(`"${k}" must be a ${want}`);
      if (k === 'payMode' && !PAY_MODES.includes(value)) throw bad(`"payMode" is one of ${PAY_MODES.join(', ')}`);
    }
    for (const [k, v] of Object.entries(b)) channel.settings[k] = SETTINGS[k] === 'number' ? Number(v) : v;
    return channel.settings;
  });

  router.post('/__control/drop-socket', (ctx) => {
    const b = ctx.body || {};
    if (b.mode !== undefined && b.mode !== 'disconnect' && b.mode !== 'close') throw bad('"mode" is "disconnect" or "close"');
    return { dropped: channel.drop({ socketId: b.socketId, mode: b.mode }) };
  });

  router.get('/__control/payments', () => [...store.payments.values()]);
  // {"id", "status": "success" | "payError" | "userPaying", "errorMsg"}: the answer of a step the
  // server holds, sent now to the tills of its shop.
  router.post('/__control/payments/answer', (ctx) => {
    const b = ctx.body || {};
    if (typeof b.id !== 'string' || !b.id) throw bad('"id" is required');
    if (!['success', 'payError', 'userPaying'].includes(b.status)) throw bad('"status" is success, payError or userPaying');
    const result = app.payments.answerLater(b.id, b.status, b.errorMsg);
    if (!result) throw new HttpError(404, 404, `no payment step "${b.id}"`);
    return result;
  });

  // The demo data itself: scope "merchant" or a shop id.
  function dataOf(scope, kind) {
    if (scope === 'merchant') {
      if (!(kind in store.merchant)) throw new HttpError(404, 404, `no merchant data "${kind}"`);
      return { holder: store.merchant, key: kind };
    }
    const shop = store.shop(scope);
    if (!shop) throw new HttpError(404, 404, `no shop "${scope}"`);
    if (kind === 'info') return { holder: shop, key: 'info' };
    if (kind in shop.singles) return { holder: shop.singles, key: kind };
    if (kind in shop && kind !== 'singles' && kind !== 'terminals') return { holder: shop, key: kind };
    throw new HttpError(404, 404, `no shop data "${kind}"`);
  }

  router.get('/__control/data', () => {
    const shops = {};
    for (const [id, s] of store.shops) {
      shops[id] = [
        'info',
        ...Object.keys(s.singles),
        ...Object.keys(s).filter((k) => !['info', 'singles', 'terminals'].includes(k)),
      ];
    }
    return { merchant: Object.keys(store.merchant), shops };
  });

  router.get('/__control/data/:scope/:kind', (ctx) => {
    const { holder, key } = dataOf(ctx.params.scope, ctx.params.kind);
    return plainData(holder[key]);
  });

  router.put('/__control/data/:scope/:kind', (ctx) => {
    const { holder, key } = dataOf(ctx.params.scope, ctx.params.kind);
    const value = ctx.body;
    const current = holder[key];
    if (current instanceof Map) {
      if (!Array.isArray(value)) throw bad('expected a list of records');
      holder[key] = new Map(value.map((x) => [String(x.id), x]));
    } else if (Array.isArray(current)) {
      if (!Array.isArray(value)) throw bad('expected a list of records');
      holder[key] = value;
    } else {
      if (!value || typeof value !== 'object' || Array.isArray(value)) throw bad('expected an object');
      holder[key] = value;
    }
    return plainData(holder[key]);
  });

  // Merges fields into one record of a list (by "id") or into a single record.
  router.patch('/__control/data/:scope/:kind', (ctx) => {
    const { holder, key } = dataOf(ctx.params.scope, ctx.params.kind);
    const b = ctx.body || {};
    if (!b.fields || typeof b.fields !== 'object') throw bad('"fields" is required');
    const current = holder[key];
    let target;
    if (current instanceof Map) target = current.get(String(b.id));
    else if (Array.isArray(current)) target = current.find((x) => x && String(x.id) === String(b.id));
    else target = current;
    if (!target) throw new HttpError(404, 404, `no record with id ${JSON.stringify(b.id)}`);
    for (const [k, v] of Object.entries(clone(b.fields))) {
      if (k !== '__proto__') target[k] = v;
    }
    return target;
  });

  // Plain files under /files/ and the version the update check offers.
  router.get('/__control/files', () => app.files.list());
  router.post('/__control/files', (ctx) => {
    const b = ctx.body || {};
    if (typeof b.name !== 'string') throw bad('"name" is required');
    try {
      app.files.put(b.name, Buffer.from(String(b.base64 || ''), 'base64'), b.contentType || undefined);
    } catch (e) {
      throw bad(e.message);
    }
    return { ok: true, url: `http://${ctx.req.headers.host}/files/${b.name}` };
  });
  router.post('/__control/app-update', (ctx) => {
    const b = ctx.body || {};
    if (b.none) {
      app.files.appUpdate = null;
      return null;
    }
    try {
      return app.files.offerUpdate({ ...b, baseUrl: `http://${ctx.req.headers.host}` });
    } catch (e) {
      throw bad(e.message);
    }
  });

  return async function handle(req, res, url) {
    try {
      const m = router.match(req.method, url.pathname);
      if (!m) throw new HttpError(404, 404, 'no such control route');
      if (m.methodNotAllowed) throw new HttpError(405, 405, 'method not allowed');
      const raw = await readBody(req);
      const body = decodeBody(req, raw).value;
      const result = await m.route.handler({ params: m.params, query: Object.fromEntries(url.searchParams), body, req });
      send(res, 200, stringify(result === undefined ? null : result));
    } catch (e) {
      const status = e instanceof HttpError ? e.status : 500;
      if (status === 500) app.log(`control ${req.method} ${url.pathname}: ${e.stack || e}`);
      send(res, status, stringify({ error: e.message }));
    }
  };
};
