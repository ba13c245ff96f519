// SPDX-License-Identifier: MIT
// Makes the .zip of the reports in a Worker of its own, so that the page
// never waits for it. Each member keeps its report's name, made unique
// whatever the letter case (A.txt and a.txt are one file on Windows), and
// every name is marked as UTF-8 (general-purpose flag bit 11), so that an
// archiver reads Иванов.txt as it was written. fflate and protocol
// (protocol.js) are put before this script when the page is made.
'use strict';

// "a.txt", then "a (2).txt", "a (3).txt"... for names a case-blind file
// system would take for one.
function uniqueNames(names) {
  const taken = new Set();
  const key = (name) => name.toUpperCase();
  return names.map((name) => {
    let unique = name;
    const dot = name.lastIndexOf('.') > name.lastIndexOf('/') ? name.lastIndexOf('.') : name.length;
    for (let n = 2; taken.has(key(unique)); n++) {
      unique = name.slice(0, dot) + ' (' + n + ')' + name.slice(dot);
    }
    taken.add(key(unique));
    return unique;
  });
}

// Sets flag bit 11 (names in UTF-8) in every local and central header.
function markNamesUtf8(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  let end = zip.length - 22;
  while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end--;
  const entries = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  for (let i = 0; i < entries; i++) {
    view.setUint16(at + 8, view.getUint16(at + 8, true) | 0x800, true);
    const local = view.getUint32(at + 42, true);
    view.setUint16(local + 6, view.getUint16(local + 6, true) | 0x800, true);
    at += 46 + view.getUint16(at + 28, true) + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return zip;
}

const toPage = protocol.makers('fromZip');
const receive = protocol.receiver('toZip', {
  async zip({ reports }) {
    try {
      const names = uniqueNames(reports.map(({ name }) => name));
      const members = {};
      for (const [i, { blob }] of reports.entries()) {
        members[names[i]] = new Uint8Array(await blob.arrayBuffer());
      }
      const zip = markNamesUtf8(fflate.zipSync(members));
      self.postMessage(toPage.zipped({ blob: new Blob([zip], { type: 'application/zip' }) }));
    } catch (error) {
      self.postMessage(toPage.zipFailed({ error: String(error && error.message || error) }));
    }
  },
});
self.onmessage = ({ data }) => receive(data);
