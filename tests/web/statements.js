// SPDX-License-Identifier: MIT
// The statements the page's test gives: the example, and made from it one
// the converter refuses (its call sheet names another telephone), one with
// no telephone head, one cut short inside a line (as a copy that broke
// off), and one of a given size (the example's calls again and again).
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');

// Windows-1251 bytes of a text, through the decoder's own table.
const cp1251 = new Map();
{
  const decoder = new TextDecoder('windows-1251');
  for (let byte = 0; byte < 256; byte++) cp1251.set(decoder.decode(Uint8Array.of(byte)), byte);
}
const encode1251 = (text) => Buffer.from([...text].map((c) => cp1251.get(c)));

module.exports = (examples) => {
  const example = (name) => fs.readFileSync(path.join(examples, name));
  const statement = example('statement.htm');
  const lines = statement.toString('latin1').split(/(?<=\r\n)/);
  const isCall = (line) => /^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d/.test(line);
  const lastCall = lines.map(isCall).lastIndexOf(true);
  const calls = lines.filter(isCall).join('');
  return {
    statement,
    expected: example('expected.txt'),
    mismatch() {
      const title = encode1251('Ведомость разговоров. Телефон: 3452 41-27-93');
      const at = statement.indexOf(title);
      assert.ok(at > 0, 'the example has no call sheet title');
      const changed = Buffer.from(statement);
      encode1251('Ведомость разговоров. Телефон: 3452 41-27-39').copy(changed, at);
      return changed;
    },
    withoutHead: () => Buffer.from('hello\r\nworld\r\n', 'latin1'),
    // The example's first 5,000 bytes: they end inside a line.
    cutShort() {
      const cut = statement.subarray(0, 5000);
      assert.ok(cut.length === 5000 && ![0x0d, 0x0a].includes(cut[cut.length - 1]),
                'the example is cut on a line end');
      return Buffer.from(cut);
    },
    // The example with its calls repeated until it is some `size` bytes.
    sized(size) {
      const times = Math.max(1, Math.ceil((size - statement.length) / calls.length));
      return Buffer.from(lines.slice(0, lastCall + 1).join('') + calls.repeat(times) +
                         lines.slice(lastCall + 1).join(''), 'latin1');
    },
  };
};
