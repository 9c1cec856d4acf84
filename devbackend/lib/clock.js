'use strict';

// The stand-in's "now": real time moved by an offset a test may set, so that a till whose clock
// is shifted (the flow tests sell at noon whatever the hour) and its backend agree on the time
// of an order, a reservation or a payment. A reset puts it back to real time.
let offsetMs = 0;

function now() {
  return Date.now() + offsetMs;
}

function date() {
  return new Date(now());
}

function setOffset(ms) {
  offsetMs = ms;
}

module.exports = { now, date, setOffset };
