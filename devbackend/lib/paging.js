'use strict';
// Paged lists: pages are numbered from 1; the data holds "list" and the
// counts the till's pages read ("total" and "pages").

const { toNumber } = require('./json');

function pageOf(items, pageText, sizeText, defaultSize = 20) {
  const page = Math.max(1, Math.trunc(toNumber(pageText) || 1));
  const size = Math.max(1, Math.trunc(toNumber(sizeText) || defaultSize));
  const total = items.length;
  return {
    list: items.slice((page - 1) * size, page * size),
    total,
    pages: Math.ceil(total / size),
    current: page,
    size,
  };
}

function newestFirst(items, key = 'createdAt') {
  return [...items].sort((a, b) => (toNumber(b[key]) || 0) - (toNumber(a[key]) || 0));
}

module.exports = { pageOf, newestFirst };
