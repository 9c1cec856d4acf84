// The demo shops' printers and the print sink beside the stand-in backend (used by run.sh):
//   node scripts/demo_printers.js list PORT        one device id per network printer of every shop
//   node scripts/demo_printers.js point PORT FILE  FILE holds the sink's "ID PORT" lines: each of
//                                                  those printers is pointed at 127.0.0.1:PORT
// PORT is the stand-in's; its control interface holds the demo data.
'use strict';

const [, , command, backendPort, sinkFile] = process.argv;

async function control(method, route, body) {
  const res = await fetch(`http://127.0.0.1:${backendPort}/__control/${route}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${method} ${route}: HTTP ${res.status} ${await res.text()}`);
  return res.json();
}

async function printers() {
  const { shops } = await control('GET', 'data');
  const out = [];
  for (const shop of Object.keys(shops)) {
    if (!shops[shop].includes('devices')) continue;
    for (const d of await control('GET', `data/${encodeURIComponent(shop)}/devices`)) {
      if (d.type === 'printer' && d.connectionType === 'network' && /^[A-Za-z0-9_-]+$/.test(String(d.id))) out.push({ shop, id: String(d.id) });
    }
  }
  return out;
}

async function main() {
  if (command === 'list') {
    for (const p of await printers()) console.log(p.id);
    return;
  }
  if (command === 'point') {
    const ports = new Map();
    for (const line of require('fs').readFileSync(sinkFile, 'utf8').split('\n')) {
      const m = /^([A-Za-z0-9_-]+) (\d+)$/.exec(line.trim());
      if (m) ports.set(m[1], Number(m[2]));
    }
    for (const p of await printers()) {
      if (!ports.has(p.id)) continue;
      await control('PATCH', `data/${encodeURIComponent(p.shop)}/devices`, {
        id: p.id,
        fields: { address: '127.0.0.1', port: ports.get(p.id) },
      });
      console.log(`${p.shop} ${p.id} -> 127.0.0.1:${ports.get(p.id)}`);
    }
    return;
  }
  throw new Error('usage: demo_printers.js list PORT | point PORT FILE');
}

main().catch((e) => {
  console.error(`demo_printers: ${e.message}`);
  process.exit(1);
});
