// SPDX-License-Identifier: MIT
// web/layout.js under Node's own test runner: how much of a report is
// looked at (linesOf), the console's screen (screenOf) and the report's
// printed sheets (sheetsOf).
//   node --test tests/web/layout_test.js
'use strict';
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const assert = require('node:assert');
const { linesOf, screenOf, sheetsOf, printSheet } = require('../../web/layout.js');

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

// The width of a column of DejaVu Sans Mono, the report's font, in ems.
const advance = 0.602;
const example = fs.readFileSync(path.join(__dirname, '../../examples/expected.txt')).toString('latin1')
  .split(/(?<=\n)/);
const lines = (count, columns) => Array.from({ length: count }, () => 'x'.repeat(columns) + '\r\n');
// Each sheet's lines in order, none left out; no sheet holds more rows
// than it has, nor a line wider than it is, but where a line wraps.
function checkSheets(given, printed, noteColumns) {
  const across = printed.orientation === 'portrait' ? printSheet.short : printSheet.long;
  const down = printed.orientation === 'portrait' ? printSheet.long : printSheet.short;
  assert.ok(printed.size >= printSheet.smallest && printed.size <= printSheet.largest, 'size ' + printed.size);
  assert.ok(Math.abs(printed.lineHeight - printed.size * printSheet.lineHeight) < 1e-9);
  const perRow = Math.floor(across / (advance * printed.size));
  const rowsOnASheet = Math.floor(down / printed.lineHeight);
  let next = 0;
  printed.sheets.forEach(({ from, to }, at) => {
    assert.strictEqual(from, next, 'sheet ' + at + ' starts at line ' + from);
    assert.ok(to > from, 'sheet ' + at + ' is empty');
    let rows = at === 0 && noteColumns > 0 ? Math.ceil(noteColumns / perRow) + 1 : 0;
    for (const line of given.slice(from, to)) rows += Math.max(1, Math.ceil(line.replace(/\r?\n$/, '').length / perRow));
    assert.ok(rows <= rowsOnASheet, 'sheet ' + at + ' has ' + rows + ' rows of ' + rowsOnASheet);
    next = to;
  });
  assert.strictEqual(next, given.length);
}

test('sheetsOf: the orientation, size and sheets a report prints on', async (t) => {
  for (const [name, given, noteColumns, orientation, sheets, check] of [
    // 71 lines of up to 107 columns: a landscape sheet holds them only
    // below the smallest size.
    ['the example: one portrait sheet', example, 0, 'portrait', 1, (printed) => {
      assert.ok(printed.size > 8, 'size ' + printed.size);
    }],
    // Portrait would wrap every line, on two sheets.
    ['lines too wide for portrait: one landscape sheet', lines(60, 160), 0, 'landscape', 1],
    ['few narrow lines: one sheet at the largest size', lines(5, 10), 0, 'portrait', 1, (printed) => {
      assert.strictEqual(printed.size, printSheet.largest);
    }],
    ['an empty report: one sheet', [''], 0, 'portrait', 1],
    ['5,000 lines of 107 columns: the longest across portrait sheets', lines(5000, 107), 0, 'portrait', 65,
      (printed) => assert.ok(Math.abs(printed.size - printSheet.short * printSheet.slack / (107 * advance)) < 1e-9)],
    ['a note above the first line takes its rows', lines(5000, 107), 80, 'portrait', 65, (printed) => {
      const plain = sheetsOf(lines(5000, 107), advance, 0);
      assert.strictEqual(printed.sheets[0].to, plain.sheets[0].to - 2);
    }],
    ['a tall report: one sheet at the size its lines fit down it', lines(80, 60), 0, 'portrait', 1, (printed) =>
      assert.ok(Math.abs(printed.size - printSheet.long * printSheet.slack / (80 * printSheet.lineHeight)) < 1e-9)],
    // At the smallest size a portrait sheet has 91 rows of 125 columns: 88
    // lines and one of 400 columns, which takes 4 rows, fill one and more.
    ['a line too wide for the smallest size wraps, its rows counted', [...lines(88, 80), 'y'.repeat(400) + '\r\n'],
      0, 'portrait', 2, (printed) => assert.strictEqual(printed.size, printSheet.smallest)],
    // Seventeen tabs and a letter: 137 columns, too wide for a portrait sheet.
    ['a tab goes on to the next multiple of 8', ['\t'.repeat(17) + 'x\r\n', ...lines(10, 10)], 0, 'landscape', 1,
      (printed) => assert.ok(Math.abs(printed.size - printSheet.long * printSheet.slack / (137 * advance)) < 1e-9)],
  ]) {
    await t.test(name, () => {
      const printed = sheetsOf(given, advance, noteColumns);
      assert.strictEqual(printed.orientation, orientation);
      assert.strictEqual(printed.sheets.length, sheets);
      checkSheets(given, printed, noteColumns);
      if (check) check(printed);
    });
  }
});
