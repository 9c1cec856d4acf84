'use strict';
// The RSA-1024 key pair of the stand-in: the till encrypts the account-check
// digest and the socket token with the public half (PKCS#1 v1.5).

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const PUBLIC_FILE = 'public.pem';
const PRIVATE_FILE = 'private.pem';

// The till holds the key as one 216-character Base64 line between the two
// marker lines (268 characters in all), so that is how the file is written.
function onelinePem(publicKey) {
  const der = publicKey.export({ type: 'spki', format: 'der' });
  return `-----BEGIN PUBLIC KEY-----\n${der.toString('base64')}\n-----END PUBLIC KEY-----`;
}

function loadOrCreate(dataDir) {
  fs.mkdirSync(dataDir, { recursive: true });
  const pubPath = path.join(dataDir, PUBLIC_FILE);
  const privPath = path.join(dataDir, PRIVATE_FILE);
  let privateKey;
  if (fs.existsSync(privPath)) {
    privateKey = crypto.createPrivateKey(fs.readFileSync(privPath));
  } else {
    privateKey = crypto.generateKeyPairSync('rsa', { modulusLength: 1024 }).privateKey;
    fs.writeFileSync(privPath, privateKey.export({ type: 'pkcs8', format: 'pem' }), { mode: 0o600 });
  }
  const publicKey = crypto.createPublicKey(privateKey);
  const pem = onelinePem(publicKey);
  if (!fs.existsSync(pubPath) || fs.readFileSync(pubPath, 'utf8') !== pem) fs.writeFileSync(pubPath, pem);
  return { privateKey, publicKey, publicPem: pem, publicPath: path.resolve(pubPath) };
}

// PKCS#1 v1.5 decryption done by hand: Node refuses that padding for private
// decryption, so the raw RSA block is taken and its padding checked here.
// Returns the plaintext Buffer, or null for anything that is not a valid block.
function decryptPkcs1(privateKey, base64Text) {
  if (typeof base64Text !== 'string' || base64Text === '') return null;
  // A "+" that arrived unencoded in a query string reads as a blank.
  const cleaned = base64Text.replace(/ /g, '+');
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(cleaned)) return null;
  const cipher = Buffer.from(cleaned, 'base64');
  const size = privateKey.asymmetricKeyDetails.modulusLength / 8;
  if (cipher.length !== size) return null;
  let block;
  try {
    block = crypto.privateDecrypt({ key: privateKey, padding: crypto.constants.RSA_NO_PADDING }, cipher);
  } catch {
    return null;
  }
  if (block.length !== size || block[0] !== 0x00 || block[1] !== 0x02) return null;
  const sep = block.indexOf(0x00, 2);
  // At least eight padding bytes before the separator.
  if (sep < 10) return null;
  return block.subarray(sep + 1);
}

function encryptPkcs1(publicKey, text) {
  return crypto
    .publicEncrypt({ key: publicKey, padding: crypto.constants.RSA_PKCS1_PADDING }, Buffer.from(text, 'utf8'))
    .toString('base64');
}

function md5hex(text) {
  return crypto.createHash('md5').update(String(text), 'utf8').digest('hex');
}

function randomHex(bytes) {
  return crypto.randomBytes(bytes).toString('hex');
}

module.exports = { loadOrCreate, decryptPkcs1, encryptPkcs1, md5hex, randomHex, onelinePem };
