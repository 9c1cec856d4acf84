'use strict';
// The socket.io packet parser with the number-keeping JSON codec in place of
// JSON.parse/stringify, so that reals in uploads stay reals when they are
// stored and sent back, and reals the server emits go out as reals.

const base = require('socket.io-parser');
const { parse, stringify } = require('./json');

class Encoder extends base.Encoder {
  encodeAsString(obj) {
    let str = '' + obj.type;
    if (obj.type === base.PacketType.BINARY_EVENT || obj.type === base.PacketType.BINARY_ACK) {
      str += obj.attachments + '-';
    }
    if (obj.nsp && obj.nsp !== '/') str += obj.nsp + ',';
    if (obj.id !== null && obj.id !== undefined) str += obj.id;
    if (obj.data !== null && obj.data !== undefined) str += stringify(obj.data);
    return str;
  }
}

class Decoder extends base.Decoder {
  tryParse(str) {
    try {
      return parse(str);
    } catch {
      return false;
    }
  }
}

module.exports = { protocol: base.protocol, PacketType: base.PacketType, Encoder, Decoder };
