// SPDX-License-Identifier: MIT
// web/layout.js under Node's own test runner: how much of a report is
// looked at (linesOf) and the console's screen (screenOf).
//   node --test tests/web/layout_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { linesOf, screenOf } = require('../../web/layout.js');

const bytes = (text) => new Uint8Array(Buffer.from(text, 'latin1'));

test('linesOf: the lines in all, and where the first ones end', async (t) => {
  for (const [text, limit, count, cut] of [
    ['', 2, 0, 0],
    ['a\r\n', 2, 1, 3],
    ['a\r\nb', 2, 2, 4],
    ['a\r\nb\r\n', 2, 2, 6],
    ['a\r\nb\r\nc\r\n', 2, 3, 6],
    ['a\r\nb\r\nc', 2, 3, 6],
    ['\n\n\n', 1, 3, 1],
    ['a\r\nb\r\nc\r\n', 3, 3, 9],
  ]) {
    await t.test(JSON.stringify(text) + ', the first ' + limit, () => {
      assert.deepStrictEqual(linesOf(bytes(text), limit), { count, cut });
    });
  }
});

test('screenOf: always 25 rows of 80 columns, the last rows when more came', async (t) => {
  const rows = (text) => screenOf(text).split('\n');
  const blank = ' '.repeat(80);
  for (const [name, text, check] of [
    ['no rows: a blank screen', '', (shown) => assert.deepStrictEqual(shown, Array(25).fill(blank))],
    ['rows from the top, the rest blank', 'НОМЕРА ТЛФ НЕ СОВПАДАЮТ\nB\n', (shown) => {
      assert.strictEqual(shown[0], 'НОМЕРА ТЛФ НЕ СОВПАДАЮТ'.padEnd(80));
      assert.strictEqual(shown[1], 'B'.padEnd(80));
      assert.deepStrictEqual(shown.slice(2), Array(23).fill(blank));
    }],
    ['a last row with no line end is a row', 'A\nB', (shown) => assert.strictEqual(shown[1], 'B'.padEnd(80))],
    ['an empty row kept', 'A\n\nC\n', (shown) => assert.deepStrictEqual(shown.slice(0, 3),
      ['A'.padEnd(80), blank, 'C'.padEnd(80)])],
    ['30 rows: the last 25', Array.from({ length: 30 }, (_, i) => 'row ' + i).join('\n') + '\n', (shown) => {
      assert.strictEqual(shown[0], 'row 5'.padEnd(80));
      assert.strictEqual(shown[24], 'row 29'.padEnd(80));
    }],
    ['a row longer than 80 is cut at 80', 'x'.repeat(100) + '\n', (shown) => assert.strictEqual(shown[0], 'x'.repeat(80))],
    ['a character beyond 16 bits is one column', '😀'.repeat(81), (shown) =>
      assert.strictEqual(shown[0], '😀'.repeat(80))],
  ]) {
    await t.test(name, () => {
      const shown = rows(text);
      assert.strictEqual(shown.length, 25);
      for (const row of shown) assert.strictEqual([...row].length, 80);
      check(shown);
    });
  }
});
