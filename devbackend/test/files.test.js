'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { serveTests } = require('./helpers');

let server;
serveTests((s) => ({ server } = s), { signIn: false });

async function file(name) {
  const res = await fetch(`http://127.0.0.1:${server.port}/files/${name}`);
  return { status: res.status, type: res.headers.get('content-type'), bytes: Buffer.from(await res.arrayBuffer()) };
}

test('the seeded receipt pictures are PNG files; unknown or traversing names are not found', async () => {
  for (const name of ['logo.png', 'footer.png']) {
    const f = await file(name);
    assert.equal(f.status, 200);
    assert.equal(f.type, 'image/png');
    assert.deepEqual([...f.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  }
  assert.equal((await file('nothing.png')).status, 404);
  assert.equal((await file('..%2Fprivate.pem')).status, 404);
  await assert.rejects(server.control('POST', '/files', { name: '../x', base64: '' }), /400/);
});

test('an offered update: the version check names it, the installer verifies against its signature', async () => {
  const none = await server.api('GET', '/netty/app-version/get-last-version?appOs=Windows&version=3.0.0');
  assert.equal(none.json.data, null);
  const offered = await server.control('POST', '/app-update', { version: '3.1.0', content: '修复若干问题' });
  assert.equal(offered.updateUrl, `http://127.0.0.1:${server.port}/files/setup_3.1.0.exe`);
  const check = await server.api('GET', '/netty/app-version/get-last-version?appOs=Windows&version=3.0.0');
  assert.deepEqual([check.json.data.version, check.json.data.content, check.json.data.updateUrl], ['3.1.0', '修复若干问题', offered.updateUrl]);

  const installer = await file('setup_3.1.0.exe');
  const sig = await file('setup_3.1.0.exe.sig');
  assert.equal(sig.bytes.length, 128);
  assert.ok(crypto.verify('sha256', installer.bytes, server.pem, sig.bytes));
  assert.ok(!crypto.verify('sha256', Buffer.concat([installer.bytes, Buffer.from('x')]), server.pem, sig.bytes));

  await server.control('POST', '/app-update', { version: '3.2.0', signed: false });
  assert.equal((await file('setup_3.2.0.exe')).status, 200);
  assert.equal((await file('setup_3.2.0.exe.sig')).status, 404);
  await assert.rejects(server.control('POST', '/app-update', { version: '../3' }), /400/);

  await server.control('POST', '/reset', { keepSessions: true });
  assert.equal((await file('setup_3.1.0.exe')).status, 404);
});
