'use strict';
// Loads the demo data from fixtures/ into plain records. Times in fixtures
// are written relative to the moment of loading so the demo never goes
// stale: "@-9d 12:18" is 12:18 local time nine days ago, "@+60d" sixty days
// from now, "@-40m" forty minutes ago, "@now" now.

const fs = require('node:fs');
const path = require('node:path');
const { parse } = require('./json');

const SHOP_LISTS = [
  'goods',
  'categories',
  'units',
  'timeSpans',
  'reckonRules',
  'memberCharges',
  'shopGuides',
  'memberCardConfigs',
  'areas',
  'tables',
  'devices',
  'productAugment',
  'productRecipe',
  'couponTemplates',
  'promotions',
  'labelTemplates',
  'customers',
  'customerEntries',
  'deposits',
  'orders',
  'handovers',
  'batches',
];
const SHOP_SINGLES = ['receiptSales', 'currency', 'tableSubscribeConfig', 'shopQueueRules', 'shopScoreConfig'];
const MERCHANT_FILES = [
  'clerks',
  'payTypes',
  'memberLevels',
  'members',
  'memberCardTemplates',
  'coupons',
  'walletRecords',
  'cardRecords',
  'library',
];

const UNIT_MS = { d: 86400000, h: 3600000, m: 60000 };

function resolveTime(text, now) {
  if (text === '@now') return now;
  const m = /^@([+-]\d+)([dhm])(?: (\d{1,2}):(\d{2}))?$/.exec(text);
  if (!m) throw new Error(`bad relative time ${JSON.stringify(text)}`);
  const t = now + Number(m[1]) * UNIT_MS[m[2]];
  if (m[3] === undefined) return t;
  const d = new Date(t);
  d.setHours(Number(m[3]), Number(m[4]), 0, 0);
  return d.getTime();
}

function resolveTimes(v, now) {
  if (typeof v === 'string') return v.startsWith('@') ? resolveTime(v, now) : v;
  if (Array.isArray(v)) return v.map((x) => resolveTimes(x, now));
  if (v && typeof v === 'object' && v.constructor === Object) {
    for (const k of Object.keys(v)) v[k] = resolveTimes(v[k], now);
  }
  return v;
}

function readJson(file, now) {
  const text = fs.readFileSync(file, 'utf8');
  let value;
  try {
    value = parse(text);
  } catch (e) {
    throw new Error(`${file}: ${e.message}`);
  }
  return resolveTimes(value, now);
}

function load(dir, now) {
  const data = { merchant: {}, shops: [] };
  for (const name of MERCHANT_FILES) data.merchant[name] = readJson(path.join(dir, `${name}.json`), now);
  for (const shop of readJson(path.join(dir, 'shops.json'), now)) {
    const { dir: sub, ...info } = shop;
    const entry = { info, lists: {}, singles: {} };
    for (const name of SHOP_LISTS) entry.lists[name] = readJson(path.join(dir, sub, `${name}.json`), now);
    for (const name of SHOP_SINGLES) entry.singles[name] = readJson(path.join(dir, sub, `${name}.json`), now);
    data.shops.push(entry);
  }
  return data;
}

module.exports = { load, resolveTime, SHOP_LISTS, SHOP_SINGLES, MERCHANT_FILES };
