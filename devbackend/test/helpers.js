'use strict';
// Test helpers: start the server the way the till's tests do (a child
// process on a free port with a temporary data directory), call its HTTP API
// and control interface, and speak the socket channel over a bare WebSocket
// with Engine.IO v4 framing, as the till's own client does.

const { spawn } = require('node:child_process');
const test = require('node:test');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const WebSocket = require('ws');
const { parse, stringify } = require('../lib/json');

const SERVER = path.join(__dirname, '..', 'server.js');

function md5(text) {
  return crypto.createHash('md5').update(text, 'utf8').digest('hex');
}

function encryptSign(pem, text) {
  return crypto.publicEncrypt({ key: pem, padding: crypto.constants.RSA_PKCS1_PADDING }, Buffer.from(text, 'ascii')).toString('base64');
}

async function startServer({ dataDir, keepData = false } = {}) {
  dataDir = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'devbackend-test-'));
  const child = spawn(process.execPath, [SERVER, '--port', '0', '--data', dataDir], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const lines = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`server did not start: ${stderr}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const got = out.split('\n');
      if (got.length >= 3) {
        clearTimeout(timer);
        resolve(got);
      }
    });
    child.on('exit', (code) => reject(new Error(`server exited with ${code}: ${stderr}`)));
  });
  const port = Number(/^listening on (\d+)$/.exec(lines[0])[1]);
  const keyFile = /^public key (.+)$/.exec(lines[1])[1];
  const server = {
    port,
    keyFile,
    dataDir,
    child,
    pem: fs.readFileSync(keyFile, 'utf8'),
    stderr: () => stderr,
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      const done = new Promise((r) => child.once('exit', (code, signal) => r(code === null ? signal : code)));
      child.kill('SIGTERM');
      const code = await done;
      if (!keepData) fs.rmSync(dataDir, { recursive: true, force: true });
      return code;
    },
  };
  server.api = (method, apiPath, opts = {}) => request(port, method, `/web-netty${apiPath}`, opts);
  server.control = async (method, controlPath, body) => {
    const r = await request(port, method, `/__control${controlPath}`, { body });
    if (r.status !== 200) throw new Error(`control ${method} ${controlPath}: ${r.status} ${r.text}`);
    return r.json;
  };
  return server;
}

async function request(port, method, urlPath, { body, token, headers = {}, raw } = {}) {
  const h = { Device: 'android', ...headers };
  if (token !== undefined) h.Authorization = `Bearer ${token}`;
  let payload;
  if (raw !== undefined) payload = raw;
  else if (body !== undefined) {
    payload = typeof body === 'string' ? body : stringify(body);
    h['Content-Type'] = 'application/json';
  }
  const res = await fetch(`http://127.0.0.1:${port}${urlPath}`, { method, headers: h, body: payload });
  const text = await res.text();
  let json = null;
  try {
    json = parse(text);
  } catch {
    json = null;
  }
  return { status: res.status, text, json, headers: res.headers };
}

// The till's two-step sign-in; returns the sign-in token and the macId used.
async function signIn(server, { account = '13800000000', password = '123456', macId = 'TEST-MAC-0001', shopId = 's1001' } = {}) {
  const pwd = md5(password);
  const sign = encryptSign(server.pem, md5(`account=${account}&macId=${macId}&password=${pwd}`));
  const list = await server.api('POST', '/netty/cashier/login/get-shop-list', { body: { account, password: pwd, macId, sign } });
  if (list.json.code !== 200) throw new Error(`get-shop-list: ${list.text}`);
  const temp = list.json.data.token;
  const fill = await server.api('POST', `/netty/cashier/login/fill-shop-info/${shopId}`, { token: temp, body: {} });
  if (fill.json.code !== 200) throw new Error(`fill-shop-info: ${fill.text}`);
  return { token: fill.json.data, temp, macId };
}

// A bare Engine.IO v4 / socket.io client, enough for the tests.
class TillSocket {
  constructor(port, query, headers = {}) {
    this.events = [];
    this.waiters = [];
    this.closed = false;
    const qs = new URLSearchParams({ EIO: '4', transport: 'websocket', ...query }).toString();
    this.ws = new WebSocket(`ws://127.0.0.1:${port}/socket.io/?${qs}`, { headers });
    this.ws.on('message', (data) => this.onMessage(String(data)));
    this.ws.on('close', () => {
      this.closed = true;
      this.note({ name: 'close' });
    });
  }

  onMessage(msg) {
    if (msg[0] === '0') return this.ws.send('40');
    if (msg === '2') return this.ws.send('3');
    if (msg.startsWith('40')) return this.note({ name: 'connect', data: parse(msg.slice(2) || 'null') });
    if (msg.startsWith('44')) return this.note({ name: 'connect_error', data: parse(msg.slice(2)) });
    if (msg.startsWith('41')) return this.note({ name: 'disconnect' });
    if (msg.startsWith('42')) {
      const [name, data] = parse(msg.slice(2));
      return this.note({ name, data, raw: msg });
    }
    if (msg.startsWith('43')) {
      const m = /^43(\d+)(.*)$/.exec(msg);
      return this.note({ name: 'ack', id: Number(m[1]), data: parse(m[2])[0] });
    }
  }

  note(ev) {
    this.events.push(ev);
    this.waiters = this.waiters.filter((w) => {
      if (!w.match(ev)) return true;
      w.resolve(ev);
      return false;
    });
  }

  // Resolves with the first event (seen already or coming) that matches.
  wait(match, ms = 3000) {
    const test = typeof match === 'string' ? (e) => e.name === match : match;
    const seen = this.events.find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { match: test, resolve };
      this.waiters.push(w);
      setTimeout(() => {
        this.waiters = this.waiters.filter((x) => x !== w);
        reject(new Error(`no matching event within ${ms} ms; got ${this.events.map((e) => e.name).join(', ')}`));
      }, ms).unref();
    });
  }

  emit(name, data, ackId) {
    this.ws.send(`42${ackId === undefined ? '' : ackId}${stringify([name, data])}`);
  }

  close() {
    if (!this.closed) this.ws.close();
  }
}

async function connectTill(server, token, extraQuery = {}) {
  const sign = encryptSign(server.pem, token);
  const sock = new TillSocket(server.port, { sign, path: 'APP', ver: '3.0.0', ...extraQuery }, { io: crypto.randomUUID() });
  await sock.wait('connect');
  return sock;
}

// The set-up most test files share: one server for the whole file, signed in unless
// signIn is false, its data reset (sign-ins kept) before each test, stopped after the last.
// onStart gets { server, session } once the server is up, before any test runs.
function serveTests(onStart, { signIn: withSignIn = true } = {}) {
  let server;
  test.before(async () => {
    server = await startServer();
    onStart({ server, session: withSignIn ? await signIn(server) : undefined });
  });
  test.after(async () => {
    await server.stop();
  });
  test.beforeEach(async () => {
    await server.control('POST', '/reset', { keepSessions: true });
  });
}

module.exports = { serveTests, startServer, signIn, connectTill, TillSocket, encryptSign, md5, request };
