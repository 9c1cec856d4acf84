'use strict';
// The real-time channel: checks the till's "sign" on connect, greets it with
// "online", answers "shopSyncInit", acknowledges every upload with
// "eventNoticeReply" and answers payment requests with "payEvent".

const clock = require('./clock');
const { Server } = require('socket.io');
const parser = require('./parser');
const { decryptPkcs1, randomHex } = require('./keys');
const { clone } = require('./json');

// The event each uploaded record type goes out on.
const UPLOAD_TYPES = {
  orderEvent: 'orderEvent',
  memberChange: 'memberEvent',
  tableEvent: 'tableEvent',
  backCheckoutEvent: 'backCheckoutEvent',
  subOrderEvent: 'subOrderEvent',
  handoverWork: 'handoverEvent',
  device: 'deviceEvent',
  deviceEvent: 'deviceEvent',
  stopWorkEvent: 'stopWorkEvent',
  eventAcceptOrder: 'eventAcceptOrder',
  refundTableAllOrder: 'refundTableAllOrder',
  printerEvent: 'printerEvent',
  labelTemplateConfig: 'labelTemplateConfig',
  product: 'shopSyncEvent',
  category: 'shopSyncEvent',
  productPause: 'shopSyncEvent',
};

const UPLOAD_EVENTS = [
  'orderEvent',
  'memberEvent',
  'tableEvent',
  'backCheckoutEvent',
  'subOrderEvent',
  'handoverEvent',
  'deviceEvent',
  'stopWorkEvent',
  'eventAcceptOrder',
  'refundTableAllOrder',
  'printerEvent',
  'labelTemplateConfig',
  'shopSyncEvent',
];

const RELAYED = {
  orderEvent: { type: 'deviceOrderEvent', routes: ['add', 'patch', 'closed'] },
  subOrderEvent: { type: 'deviceSubOrderEvent', routes: ['refund', 'patch', 'closed'] },
  tableEvent: { type: 'deviceTable', routes: ['openTable', 'closeTable'] },
};

function defaultSettings() {
  return {
    ackUploads: true,
    ackDelayMs: 0,
    sendOnline: true,
    answerSyncInit: true,
    payMode: 'auto',
    payDelayMs: 200,
    refuseConnections: false,
    relay: true,
    // Records pushed as "shopSyncEvent" in answer to the next "shopSyncInit"
    // (the changes the till missed), each {type, route, content}.
    syncInitRecords: [],
  };
}

// Why a real backend would refuse this upload, or null.
function uploadFault(event, payload, session) {
  if (!payload || typeof payload !== 'object' || payload.id === undefined || payload.id === null) return 'upload without id';
  const expected = UPLOAD_TYPES[payload.type];
  if (!expected) return `record type ${JSON.stringify(payload.type)} is never uploaded`;
  if (expected !== event) return `record type ${payload.type} uploaded on "${event}" instead of "${expected}"`;
  const c = payload.content;
  if (c === null || typeof c !== 'object') return 'content is not a JSON map or list';
  if (!Array.isArray(c) && typeof c.shopId === 'string' && c.shopId !== '' && c.shopId !== session.shopId) {
    return `a record of shop ${c.shopId} under a sign-in of shop ${session.shopId}`;
  }
  return null;
}

class Channel {
  constructor(httpServer, app) {
    this.app = app;
    this.settings = defaultSettings();
    this.io = new Server(httpServer, {
      parser,
      serveClient: false,
      maxHttpBufferSize: 16 * 1024 * 1024,
      cors: { origin: false },
    });
    this.io.use((socket, next) => {
      if (this.settings.refuseConnections) {
        this.record('out', socket, 'connect_error', { message: 'connection refused' });
        return next(new Error('connection refused'));
      }
      next();
    });
    this.io.on('connection', (socket) => this.onConnection(socket));
  }

  resetSettings() {
    this.settings = defaultSettings();
  }

  record(dir, socket, event, payload, extra) {
    return this.app.records.addSocket({
      time: clock.now(),
      dir,
      socketId: socket ? socket.id : null,
      event,
      payload: payload === undefined ? null : clone(payload),
      ...extra,
    });
  }

  emit(socket, event, payload) {
    this.record('out', socket, event, payload);
    socket.emit(event, payload);
  }

  later(ms, fn) {
    if (ms > 0) setTimeout(fn, ms);
    else fn();
  }

  sockets() {
    return [...this.io.of('/').sockets.values()];
  }

  describe(socket) {
    const d = socket.data || {};
    return {
      id: socket.id,
      authenticated: Boolean(d.session),
      shopId: d.session ? d.session.shopId : null,
      account: d.session ? d.session.account : null,
      macId: d.session ? d.session.macId : null,
      io: d.io || null,
      query: d.query || {},
      connectedAt: d.connectedAt || null,
    };
  }

  onConnection(socket) {
    const query = { ...socket.handshake.query };
    delete query.EIO;
    delete query.transport;
    const io = socket.handshake.headers.io || null;
    socket.data = { query, io, connectedAt: clock.now(), session: null, token: null };
    const plain = decryptPkcs1(this.app.keys.privateKey, typeof query.sign === 'string' ? query.sign : '');
    const token = plain ? plain.toString('utf8') : null;
    const session = token ? this.app.store.sessions.signIn[token] : null;
    this.record('in', socket, 'connect', { query, io }, { signValid: Boolean(plain), token: token || null });

    socket.onAny((event, ...args) => this.onEvent(socket, event, args));
    socket.on('disconnect', (reason) => this.record('in', socket, 'disconnect', { reason }));

    if (!session) {
      this.emit(socket, 'tokenFail', { message: 'invalid sign' });
      // The till closes the socket itself; this only cleans up a peer that does not.
      setTimeout(() => socket.disconnect(true), 1000).unref();
      return;
    }
    socket.data.session = session;
    socket.data.token = token;
    socket.join(`shop:${session.shopId}`);
    if (this.settings.sendOnline) this.emit(socket, 'online', { time: clock.now() });
  }

  onEvent(socket, event, args) {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    const payload = args.length === 1 ? args[0] : args;
    const entry = this.record('in', socket, event, payload, { ack: Boolean(ack) });
    const session = socket.data.session;
    if (!session) {
      entry.ignored = 'not authenticated';
      return;
    }
    if (UPLOAD_EVENTS.includes(event)) return this.onUpload(socket, event, payload, ack, entry);
    if (event === 'shopSyncInit') return this.onSyncInit(socket, payload, ack);
    if (event === 'payEvent') return this.app.payments.request(socket, payload, ack);
    if (ack) ack({ time: clock.now() });
  }

  onUpload(socket, event, payload, ack, entry) {
    const session = socket.data.session;
    const fault = uploadFault(event, payload, session);
    if (fault) {
      // Refused and never acknowledged, as the backend would.
      entry.ignored = fault;
      this.app.records.addProtocolError({
        kind: 'upload',
        event,
        id: payload && payload.id !== undefined ? String(payload.id) : null,
        shopId: session.shopId,
        message: fault,
      });
      this.app.log(`protocol error: ${fault}`);
      return;
    }
    const first = this.app.records.addUpload(event, payload, socket.id, session.shopId);
    entry.repeat = !first;
    if (first) {
      try {
        this.app.effects.apply(socket.data.session, event, payload);
      } catch (e) {
        entry.effectError = e.message;
        this.app.log(`upload ${event} ${payload.id}: ${e.message}`);
      }
      if (this.settings.relay) this.relay(socket, event, payload);
    }
    if (!this.settings.ackUploads) return;
    const reply = () => {
      if (!socket.connected) return;
      const body = { id: String(payload.id), time: clock.now() };
      this.emit(socket, 'eventNoticeReply', body);
      if (ack) ack(body);
    };
    this.later(this.settings.ackDelayMs, reply);
  }

  // Orders, batches and table changes made at one till reach the shop's
  // other tills as "deviceDataSyncEvent" records with fresh ids.
  relay(socket, event, upload) {
    const kind = RELAYED[event];
    if (!kind || !kind.routes.includes(upload.route)) return;
    const route = event === 'tableEvent' ? 'patch' : upload.route;
    const payload = { id: randomHex(16), type: kind.type, route, content: upload.content, time: clock.now() };
    const shopId = socket.data.session.shopId;
    for (const s of this.sockets()) {
      if (s !== socket && s.data && s.data.session && s.data.session.shopId === shopId) this.emit(s, 'deviceDataSyncEvent', payload);
    }
  }

  onSyncInit(socket, payload, ack) {
    if (ack) ack({ time: clock.now() });
    if (!this.settings.answerSyncInit) return;
    const since = payload && Number.isFinite(Number(payload.time)) ? Number(payload.time) : 0;
    const catchUp = this.settings.syncInitRecords || [];
    this.settings.syncInitRecords = [];
    for (const r of catchUp) {
      const time = Math.max(clock.now(), since + 1);
      this.emit(socket, 'shopSyncEvent', { id: r.id || randomHex(16), type: r.type, route: r.route || 'patch', content: r.content === undefined ? null : r.content, time });
    }
    this.emit(socket, 'shopSyncNullEvent', { time: clock.now() });
  }

  // Pushes an event to the tills: one socket, or every authenticated socket
  // (of one shop when shopId is given).
  push(event, payload, { socketId, shopId } = {}) {
    let targets = this.sockets().filter((s) => s.data && s.data.session);
    if (socketId) targets = this.sockets().filter((s) => s.id === socketId);
    if (shopId) targets = targets.filter((s) => s.data.session && s.data.session.shopId === shopId);
    for (const s of targets) this.emit(s, event, payload);
    return targets.length;
  }

  pushSync(shopId, type, route, content) {
    const payload = { id: randomHex(16), type, route, content, time: clock.now() };
    return this.push('shopSyncEvent', payload, { shopId });
  }

  drop({ socketId, mode = 'disconnect' } = {}) {
    let targets = this.sockets();
    if (socketId) targets = targets.filter((s) => s.id === socketId);
    for (const s of targets) {
      this.record('out', s, mode === 'close' ? 'transport close' : 'disconnect', null);
      if (mode === 'close') s.conn.close();
      else s.disconnect(true);
    }
    return targets.length;
  }

  close() {
    return new Promise((resolve) => {
      for (const s of this.sockets()) s.disconnect(true);
      this.io.close(() => resolve());
    });
  }
}

module.exports = { Channel, UPLOAD_EVENTS, UPLOAD_TYPES, uploadFault };
