'use strict';
// JSON that keeps the kind of every number. The till's readers tell a real
// from an integer (100 is not 100.0 to them), which JSON.parse/stringify lose,
// so fixtures, request bodies and socket payloads go through this codec:
// a number written with a fraction or an exponent becomes a Real, an integer
// stays a number (or a BigInt beyond 2^53), and stringify writes a whole Real
// back with its ".0".

class Real {
  constructor(value) {
    this.value = Number(value);
  }
  valueOf() {
    return this.value;
  }
  toJSON() {
    return this.value;
  }
  toString() {
    return realText(this.value);
  }
}

function real(value) {
  if (value === null || value === undefined) return null;
  if (value instanceof Real) return value;
  const n = toNumber(value);
  return n === null ? null : new Real(n);
}

function isReal(value) {
  return value instanceof Real;
}

function realText(n) {
  if (!Number.isFinite(n)) return 'null';
  if (Number.isInteger(n)) {
    const s = String(n);
    return /e/i.test(s) ? s : s + '.0';
  }
  return String(n);
}

// Loose number reading, as the till formats query values ("0.0", "12", 12).
function toNumber(value) {
  if (value === null || value === undefined) return null;
  if (value instanceof Real) return value.value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'bigint') return Number(value);
  if (typeof value === 'boolean') return null;
  const s = String(value).trim();
  if (s === '' || !/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(s)) return null;
  return Number(s);
}

class ParseError extends Error {}

function parse(text) {
  if (Buffer.isBuffer(text)) text = text.toString('utf8');
  let i = 0;
  const n = text.length;

  function fail(msg) {
    throw new ParseError(`${msg} at position ${i}`);
  }
  function ws() {
    while (i < n) {
      const c = text.charCodeAt(i);
      if (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) i++;
      else break;
    }
  }
  function value() {
    ws();
    if (i >= n) fail('unexpected end');
    const c = text[i];
    if (c === '{') return object();
    if (c === '[') return array();
    if (c === '"') return string();
    if (c === 't') return literal('true', true);
    if (c === 'f') return literal('false', false);
    if (c === 'n') return literal('null', null);
    if (c === '-' || (c >= '0' && c <= '9')) return number();
    fail(`unexpected character ${JSON.stringify(c)}`);
  }
  function literal(word, v) {
    if (text.startsWith(word, i)) {
      i += word.length;
      return v;
    }
    fail('bad literal');
  }
  function number() {
    const m = /^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?/.exec(text.slice(i, i + 400));
    if (!m) fail('bad number');
    i += m[0].length;
    if (m[2] !== undefined || m[3] !== undefined) return new Real(Number(m[0]));
    const v = Number(m[0]);
    return Number.isSafeInteger(v) ? v : BigInt(m[0]);
  }
  function string() {
    const start = i;
    i++;
    let escaped = false;
    while (i < n) {
      const c = text[i];
      if (c === '"') {
        i++;
        const raw = text.slice(start, i);
        return escaped ? JSON.parse(raw) : raw.slice(1, -1);
      }
      if (c === '\\') {
        escaped = true;
        i += 2;
        continue;
      }
      if (c < ' ') fail('control character in string');
      i++;
    }
    fail('unterminated string');
  }
  function array() {
    i++;
    const out = [];
    ws();
    if (text[i] === ']') {
      i++;
      return out;
    }
    for (;;) {
      out.push(value());
      ws();
      if (text[i] === ',') {
        i++;
        continue;
      }
      if (text[i] === ']') {
        i++;
        return out;
      }
      fail('expected , or ]');
    }
  }
  function object() {
    i++;
    const out = {};
    ws();
    if (text[i] === '}') {
      i++;
      return out;
    }
    for (;;) {
      ws();
      if (text[i] !== '"') fail('expected key');
      const key = string();
      ws();
      if (text[i] !== ':') fail('expected :');
      i++;
      const v = value();
      Object.defineProperty(out, key, { value: v, enumerable: true, writable: true, configurable: true });
      ws();
      if (text[i] === ',') {
        i++;
        continue;
      }
      if (text[i] === '}') {
        i++;
        return out;
      }
      fail('expected , or }');
    }
  }

  const result = value();
  ws();
  if (i < n) fail('trailing characters');
  return result;
}

function stringify(value, indent) {
  const pad = indent ? ' '.repeat(indent) : '';
  function str(v, depth) {
    if (v === null || v === undefined) return 'null';
    if (v instanceof Real) return realText(v.value);
    switch (typeof v) {
      case 'number':
        return Number.isFinite(v) ? String(v) : 'null';
      case 'bigint':
        return v.toString();
      case 'boolean':
        return v ? 'true' : 'false';
      case 'string':
        return JSON.stringify(v);
      case 'function':
      case 'symbol':
        return 'null';
      default:
        break;
    }
    if (typeof v.toJSON === 'function' && !Array.isArray(v)) return str(v.toJSON(), depth);
    const nl = pad ? '\n' + pad.repeat(depth + 1) : '';
    const end = pad ? '\n' + pad.repeat(depth) : '';
    if (Array.isArray(v)) {
      if (v.length === 0) return '[]';
      return '[' + nl + v.map((x) => str(x, depth + 1)).join(',' + nl) + end + ']';
    }
    const keys = Object.keys(v).filter((k) => v[k] !== undefined && typeof v[k] !== 'function');
    if (keys.length === 0) return '{}';
    const sep = pad ? ': ' : ':';
    return '{' + nl + keys.map((k) => JSON.stringify(k) + sep + str(v[k], depth + 1)).join(',' + nl) + end + '}';
  }
  return str(value, 0);
}

// Deep copy that keeps Real and BigInt values.
function clone(v) {
  if (v === null || typeof v !== 'object') return v;
  if (v instanceof Real) return new Real(v.value);
  if (Array.isArray(v)) return v.map(clone);
  const out = {};
  // Defined, not assigned, so that a "__proto__" key stays a plain key.
  for (const k of Object.keys(v)) Object.defineProperty(out, k, { value: clone(v[k]), enumerable: true, writable: true, configurable: true });
  return out;
}

module.exports = { Real, real, isReal, realText, toNumber, parse, stringify, clone, ParseError };
