'use strict';
// Plain files under /files/NAME (no envelope, no token), as the backend's file
// store serves them: the receipt pictures the receipt settings name, and the
// self-update installer with its detached signature. Held in memory; reset
// brings back the two seeded pictures and removes any update.

const clock = require('./clock');
const crypto = require('node:crypto');
const zlib = require('node:zlib');

const NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$/;

// --- a tiny PNG writer for the seeded pictures (one-bit black on white)

const CRC_TABLE = (() => {
  const t = new Int32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c;
  }
  return t;
})();

function crc32(buf) {
  let c = -1;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

// A grey-scale PNG of width x height where ink(x, y) says which pixels are black.
function png(width, height, ink) {
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(width + 1);
    for (let x = 0; x < width; x++) row[x + 1] = ink(x, y) ? 0 : 255;
    rows.push(row);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 0; // grey scale
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function seededPictures() {
  // The logo: a ring with a bar through it; the foot picture: a row of squares.
  const logo = png(96, 96, (x, y) => {
    const d = Math.hypot(x - 48, y - 48);
    return (d > 30 && d < 40) || (Math.abs(y - 48) < 5 && x > 20 && x < 76);
  });
  const footer = png(192, 48, (x, y) => y > 8 && y < 40 && x % 32 > 4 && x % 32 < 28);
  return [
    ['logo.png', logo, 'image/png'],
    ['footer.png', footer, 'image/png'],
  ];
}

class Files {
  constructor(app) {
    this.app = app;
    this.reset();
  }

  reset() {
    this.files = new Map();
    for (const [name, bytes, type] of seededPictures()) this.put(name, bytes, type);
    this.appUpdate = null; // what app-version/get-last-version answers
  }

  put(name, bytes, contentType = 'application/octet-stream') {
    if (!NAME.test(name) || name.includes('..')) throw new Error(`bad file name ${JSON.stringify(name)}`);
    this.files.set(name, { bytes: Buffer.from(bytes), contentType });
  }

  list() {
    return [...this.files.entries()].map(([name, f]) => ({ name, size: f.bytes.length, contentType: f.contentType }));
  }

  // Serves GET /files/NAME; false when the path is not under /files/.
  serve(req, res, url) {
    if (!url.pathname.startsWith('/files/')) return false;
    const name = decodeURIComponent(url.pathname.slice('/files/'.length));
    const f = req.method === 'GET' ? this.files.get(name) : undefined;
    if (!f) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return true;
    }
    res.writeHead(200, { 'Content-Type': f.contentType, 'Content-Length': f.bytes.length, 'Cache-Control': 'no-store' });
    res.end(f.bytes);
    return true;
  }

  // Offers a new version: the installer "setup_VERSION.exe" and, unless signed is false, its
  // detached signature "setup_VERSION.exe.sig" (RSA PKCS#1 v1.5 over SHA-256 with the
  // server's key, the backend key the till holds).
  offerUpdate({ version, content = '', installer, signed = true, baseUrl }) {
    if (typeof version !== 'string' || !/^[0-9A-Za-z._-]+$/.test(version) || version.includes('..')) {
      throw new Error('"version" must be a plain version text');
    }
    const name = `setup_${version}.exe`;
    const bytes = installer !== undefined ? Buffer.from(installer, 'base64') : Buffer.from(`#!/bin/sh\necho installer ${version}\n`);
    this.put(name, bytes);
    this.files.delete(`${name}.sig`);
    if (signed) this.put(`${name}.sig`, crypto.sign('sha256', bytes, this.app.keys.privateKey));
    const now = clock.now();
    this.appUpdate = {
      id: 7001,
      serviceType: 'cashier',
      type: 'windows',
      typeName: 'Windows收银端',
      version,
      content,
      status: 1,
      appOs: 'Windows',
      downloadPage: '',
      serialNo: version.replace(/\D/g, ''),
      uploadPath: `/files/${name}`,
      updateUrl: `${baseUrl}/files/${name}`,
      createdAt: now,
      updatedAt: now,
    };
    return this.appUpdate;
  }
}

module.exports = { Files, png };
