// SPDX-License-Identifier: MIT
// The members of a .zip as its central directory lists them: each one's
// name (UTF-8), its general-purpose flags in the central and the local
// header, and its bytes (stored or deflated). Only what the page's test
// needs of the format.
'use strict';
const zlib = require('zlib');

module.exports = (zip) => {
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error('no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < count; i++) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error('no central header at ' + at);
    const centralFlags = zip.readUInt16LE(at + 8);
    const method = zip.readUInt16LE(at + 10);
    const packed = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30);
    const comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = new TextDecoder('utf-8', { fatal: true }).decode(zip.subarray(at + 46, at + 46 + nameLength));
    const localFlags = zip.readUInt16LE(local + 6);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const bytes = zip.subarray(start, start + packed);
    const data = method === 0 ? Buffer.from(bytes) : zlib.inflateRawSync(bytes);
    entries.push({ name, centralFlags, localFlags, data });
    at += 46 + nameLength + extra + comment;
  }
  return entries;
};
