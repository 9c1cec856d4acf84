'use strict';
// Failure modes switched on by tests: refuse the next N calls of a path with
// an envelope code or an HTTP status, delay them, answer them with a body
// that is not JSON, answer them with an oversized reply ("padBytes": a success
// whose data is a text of that many bytes), or drop the connection without any answer.

const { envelope, send } = require('./http');

function normalizePath(p) {
  p = String(p || '');
  if (!p.startsWith('/')) p = '/' + p;
  return p.startsWith('/web-netty/') ? p.slice('/web-netty'.length) : p;
}

class Faults {
  constructor() {
    this.rules = [];
    this.nextId = 1;
  }

  clear() {
    this.rules = [];
  }

  add(wanted) {
    if (!wanted || typeof wanted.path !== 'string' || wanted.path === '') throw new Error('a fault needs a "path"');
    if (wanted.padBytes !== undefined && !(Number.isInteger(wanted.padBytes) && wanted.padBytes >= 0 && wanted.padBytes <= 256 * 1024 * 1024))
      throw new Error('"padBytes" must be a whole number of at most 256 MB');
    const times = wanted.times === undefined ? 1 : wanted.times;
    if (times !== null && !(Number.isInteger(times) && times >= 0)) throw new Error('"times" must be a whole number or null');
    const rule = {
      id: this.nextId++,
      path: normalizePath(wanted.path),
      method: wanted.method ? String(wanted.method).toUpperCase() : null,
      remaining: times === 0 ? null : times,
      code: wanted.code === undefined ? null : wanted.code,
      message: wanted.message === undefined ? 'refused by the control interface' : String(wanted.message),
      status: wanted.status === undefined ? null : Number(wanted.status),
      body: wanted.body === undefined ? undefined : wanted.body,
      delayMs: wanted.delayMs === undefined ? 0 : Number(wanted.delayMs),
      nonJson: Boolean(wanted.nonJson),
      drop: Boolean(wanted.drop),
      padBytes: wanted.padBytes === undefined ? 0 : Number(wanted.padBytes),
      hits: 0,
    };
    this.rules.push(rule);
    return rule;
  }

  // Takes the first rule that matches and uses up one of its calls.
  take(method, path) {
    const p = normalizePath(path);
    for (const r of this.rules) {
      if (r.method && r.method !== method) continue;
      const hit = r.path.endsWith('*') ? p.startsWith(r.path.slice(0, -1)) : p === r.path;
      if (!hit) continue;
      r.hits += 1;
      if (r.remaining !== null) {
        r.remaining -= 1;
        if (r.remaining <= 0) this.rules = this.rules.filter((x) => x !== r);
      }
      return r;
    }
    return null;
  }

  // Applies a rule; returns true when the request has been answered (or
  // dropped) and must not be handled further.
  async apply(rule, req, res, stringify) {
    if (rule.delayMs > 0) await new Promise((r) => setTimeout(r, rule.delayMs));
    if (rule.drop) {
      req.socket.destroy();
      return true;
    }
    if (rule.nonJson) {
      send(res, rule.status || 200, '<html><body>Service Unavailable</body></html>', 'text/html; charset=utf-8');
      return true;
    }
    if (rule.padBytes > 0) {
      send(res, 200, '{"code":200,"message":"ok","data":"' + 'x'.repeat(rule.padBytes) + '"}');
      return true;
    }
    if (rule.status !== null) {
      const body = rule.body !== undefined ? (typeof rule.body === 'string' ? rule.body : stringify(rule.body)) : envelope(null, rule.status, rule.message);
      send(res, rule.status, body, typeof rule.body === 'string' ? 'text/plain; charset=utf-8' : undefined);
      return true;
    }
    if (rule.code !== null) {
      send(res, 200, envelope(null, rule.code, rule.message));
      return true;
    }
    return false;
  }
}

module.exports = { Faults };
