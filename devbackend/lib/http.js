'use strict';
// Request plumbing: bodies, the reply envelope, a small router with path
// parameters, and the multipart reader for the two file uploads.

const { parse, stringify, ParseError } = require('./json');

const MAX_BODY = 32 * 1024 * 1024;

class HttpError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

// A business failure: HTTP 200 with the failure code in the envelope.
class Refusal extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) {
        reject(new HttpError(413, 413, 'body too large'));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// Bodies as the till sends them: JSON for maps (a GET may carry "{}"),
// multipart for the file uploads.
function decodeBody(req, raw) {
  const type = String(req.headers['content-type'] || '');
  if (raw.length === 0) return { kind: 'empty', value: null };
  if (/multipart\/form-data/i.test(type)) {
    const m = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(type);
    if (!m) throw new HttpError(400, 400, 'multipart body without boundary');
    return { kind: 'multipart', value: parseMultipart(raw, m[1] || m[2]) };
  }
  const text = raw.toString('utf8');
  try {
    return { kind: 'json', value: parse(text) };
  } catch (e) {
    if (!(e instanceof ParseError)) throw e;
    if (/json/i.test(type)) throw new HttpError(400, 400, `body is not JSON: ${e.message}`);
    return { kind: 'text', value: text };
  }
}

function parseMultipart(raw, boundary) {
  const parts = [];
  const delim = Buffer.from(`--${boundary}`);
  let pos = raw.indexOf(delim);
  while (pos !== -1) {
    pos += delim.length;
    if (raw.slice(pos, pos + 2).toString() === '--') break;
    if (raw.slice(pos, pos + 2).toString() === '\r\n') pos += 2;
    const headEnd = raw.indexOf('\r\n\r\n', pos);
    if (headEnd === -1) break;
    const head = raw.slice(pos, headEnd).toString('utf8');
    const next = raw.indexOf(delim, headEnd + 4);
    if (next === -1) break;
    let end = next;
    if (raw[end - 2] === 0x0d && raw[end - 1] === 0x0a) end -= 2;
    const data = raw.slice(headEnd + 4, end);
    const disp = /content-disposition:[^\r\n]*/i.exec(head);
    const name = disp && /\bname="([^"]*)"/i.exec(disp[0]);
    const filename = disp && /\bfilename="([^"]*)"/i.exec(disp[0]);
    const ctype = /content-type:\s*([^\r\n]*)/i.exec(head);
    const part = { name: name ? name[1] : null };
    if (filename) {
      part.filename = filename[1];
      part.contentType = ctype ? ctype[1].trim() : null;
      part.size = data.length;
      // the bytes travel with the part for the routes, but stay out of the call records
      Object.defineProperty(part, 'bytes', { value: data, enumerable: false });
    } else {
      part.value = data.toString('utf8');
    }
    parts.push(part);
    pos = next;
  }
  return parts;
}

function envelope(data, code = 200, message = code === 200 ? 'success' : 'failure') {
  return stringify({ data: data === undefined ? null : data, code, message });
}

function send(res, status, body, type = 'application/json; charset=utf-8') {
  if (res.writableEnded || res.destroyed) return;
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body), 'Cache-Control': 'no-store' });
  res.end(body);
}

class Router {
  constructor() {
    this.routes = [];
  }

  add(method, pattern, options, handler) {
    if (typeof options === 'function') {
      handler = options;
      options = {};
    }
    const segments = pattern.split('/').filter(Boolean);
    this.routes.push({ method, pattern, segments, handler, ...options });
    return this;
  }

  get(p, o, h) {
    return this.add('GET', p, o, h);
  }
  post(p, o, h) {
    return this.add('POST', p, o, h);
  }
  patch(p, o, h) {
    return this.add('PATCH', p, o, h);
  }
  put(p, o, h) {
    return this.add('PUT', p, o, h);
  }
  delete(p, o, h) {
    return this.add('DELETE', p, o, h);
  }

  // Path segments arrive percent-encoded, one parameter per segment.
  match(method, pathname) {
    const raw = pathname.split('/').filter(Boolean);
    let segs;
    try {
      segs = raw.map((s) => decodeURIComponent(s));
    } catch {
      return null;
    }
    let pathFound = false;
    for (const r of this.routes) {
      if (r.segments.length !== segs.length) continue;
      const params = {};
      let ok = true;
      for (let i = 0; i < segs.length; i++) {
        const want = r.segments[i];
        if (want.startsWith(':')) params[want.slice(1)] = segs[i];
        else if (want !== segs[i]) {
          ok = false;
          break;
        }
      }
      if (!ok) continue;
      pathFound = true;
      if (r.method === method) return { route: r, params };
    }
    return pathFound ? { methodNotAllowed: true } : null;
  }
}

module.exports = { HttpError, Refusal, readBody, decodeBody, envelope, send, Router, parseMultipart };
