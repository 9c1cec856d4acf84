'use strict';
// What the stand-in received and sent, for tests to read back: HTTP calls,
// socket events both ways, and the uploads (each record id stored once).
// Every entry carries a sequence number so a test can ask for "since N".

const clock = require('./clock');

const LIMIT = 20000;

class Records {
  constructor() {
    this.clear();
  }

  clear() {
    this.seq = 0;
    this.http = [];
    this.socket = [];
    this.uploads = new Map();
    this.protocolErrors = [];
  }

  // What a real backend would refuse: a call without the "Device" header, an
  // upload on the wrong event, with content that is not JSON, or of another
  // shop than the sign-in it came under. Tests read them back.
  addProtocolError(entry) {
    return this.push(this.protocolErrors, { time: clock.now(), ...entry });
  }

  push(list, entry) {
    entry.seq = ++this.seq;
    list.push(entry);
    if (list.length > LIMIT) list.splice(0, list.length - LIMIT);
    return entry;
  }

  addHttp(entry) {
    return this.push(this.http, entry);
  }

  addSocket(entry) {
    return this.push(this.socket, entry);
  }

  // Uploads are at-least-once: the first copy of an id is kept, later copies
  // only count. Returns true for the first copy.
  addUpload(event, payload, socketId, shopId) {
    const id = String(payload.id);
    const known = this.uploads.get(id);
    if (known) {
      known.count += 1;
      known.lastReceivedAt = clock.now();
      if (!known.shops.includes(shopId)) known.shops.push(shopId);
      return false;
    }
    const entry = {
      id,
      event,
      type: payload.type === undefined ? null : payload.type,
      route: payload.route === undefined ? null : payload.route,
      content: payload.content === undefined ? null : payload.content,
      createdAt: payload.createdAt === undefined ? null : payload.createdAt,
      socketId,
      shopId,
      shops: [shopId], // every shop whose sign-in sent a copy
      receivedAt: clock.now(),
      lastReceivedAt: clock.now(),
      count: 1,
    };
    entry.seq = ++this.seq;
    this.uploads.set(id, entry);
    return true;
  }
}

function pick(list, query, fields) {
  let out = list;
  const since = Number(query.since);
  if (Number.isFinite(since) && since > 0) out = out.filter((e) => e.seq > since);
  for (const f of fields) {
    const want = query[f];
    if (want === undefined || want === '') continue;
    if (f === 'path' && want.endsWith('*')) {
      const prefix = want.slice(0, -1);
      out = out.filter((e) => String(e.path).startsWith(prefix) || String(e.path).startsWith('/web-netty' + prefix));
    } else if (f === 'path') {
      out = out.filter((e) => e.path === want || e.path === '/web-netty' + want);
    } else {
      out = out.filter((e) => String(e[f]) === want);
    }
  }
  const limit = Number(query.limit);
  if (Number.isFinite(limit) && limit > 0) out = out.slice(-limit);
  return out;
}

module.exports = { Records, pick };
