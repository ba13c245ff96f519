// SPDX-License-Identifier: MIT
// How the page lays out what it shows, with no page around it: how much of
// a report is looked at (linesOf, in the converter's worker), the console's
// screen (screenOf) and the report's printed sheets (sheetsOf). Pure
// functions, so that Node.js runs their unit tests (tests/web/layout_test.js).
'use strict';

// Lines of a report, counted up to the first `lines`: where they end, and
// how many lines there are in all.
function linesOf(bytes, lines) {
  let count = 0;
  let cut = bytes.length;
  for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) {
    count++;
    if (count === lines) cut = at + 1;
  }
  if (bytes.length > 0 && bytes[bytes.length - 1] !== 10) count++;
  return { count, cut: count > lines ? cut : bytes.length };
}

// The console's rows on a text screen of 25 rows of 80 columns: each row
// as the run ended it, the last 25 when more scrolled by.
function screenOf(consoleText) {
  const rows = consoleText.split('\n');
  if (rows[rows.length - 1] === '') rows.pop();
  const shown = rows.slice(-25);
  while (shown.length < 25) shown.push('');
  return shown.map((row) => {
    const cells = [...row].slice(0, 80);
    while (cells.length < 80) cells.push(' ');
    return cells.join('');
  }).join('\n');
}

// The sheet a report prints on: A4 with margins of 10 mm, its printable
// area in points; the font's size bounds in points and its line height
// (a share of the size) for the report's fixed-pitch text; and the share
// of the area filled at most, since the browser rounds what it lays out.
const printSheet = {
  margin: '10mm',
  short: (210 - 2 * 10) * 72 / 25.4,
  long: (297 - 2 * 10) * 72 / 25.4,
  largest: 12,
  smallest: 7,
  lineHeight: 1.2,
  slack: 0.98,
};

// A line's width in columns, without its line end; a tab goes on to the
// next multiple of 8, as in the report's <pre>.
function columnsOf(line) {
  let columns = 0;
  for (const c of line.replace(/\r?\n$/, '')) columns = c === '\t' ? (Math.floor(columns / 8) + 1) * 8 : columns + 1;
  return columns;
}

// How `lines` (the report's lines, each with its line end) print: the
// sheet's orientation, the font's size and line height in points, and the
// lines of each sheet ({ from, to }, `to` left out). `advance` is a
// column's width as a share of the font's size; `noteColumns` the length
// of a note printed above the first line (0: none). One sheet when every
// line fits one at no less than the smallest size, in the orientation
// whose size is larger (portrait on a tie); otherwise the longest line
// across the sheet, in the orientation that takes fewer sheets. A line
// wider than the sheet at the smallest size wraps, and counts its rows.
function sheetsOf(lines, advance, noteColumns) {
  const widths = lines.map(columnsOf);
  const widest = widths.reduce((most, width) => Math.max(most, width), 1);
  const plan = (orientation, size) => {
    const across = orientation === 'portrait' ? printSheet.short : printSheet.long;
    const down = orientation === 'portrait' ? printSheet.long : printSheet.short;
    const lineHeight = size * printSheet.lineHeight;
    const perRow = Math.max(1, Math.floor(across * printSheet.slack / (advance * size) + 1e-9));
    const rows = Math.max(1, Math.floor(down * printSheet.slack / lineHeight + 1e-9));
    // The note, with a row of room under it; a quarter more, since it
    // wraps between words.
    const noteRows = noteColumns > 0 ? Math.ceil(noteColumns / (perRow * 0.75)) + 1 : 0;
    const sheets = [];
    let from = 0;
    let used = noteRows;
    widths.forEach((width, at) => {
      const taken = Math.max(1, Math.ceil(width / perRow));
      if (used + taken > rows && at > from) {
        sheets.push({ from, to: at });
        from = at;
        used = 0;
      }
      used += taken;
    });
    sheets.push({ from, to: lines.length });
    return { orientation, size, lineHeight, sheets };
  };
  const plans = [];
  for (const orientation of ['portrait', 'landscape']) {
    const across = orientation === 'portrait' ? printSheet.short : printSheet.long;
    const down = orientation === 'portrait' ? printSheet.long : printSheet.short;
    const acrossFit = across * printSheet.slack / (widest * advance);
    const oneSheet = Math.min(printSheet.largest, acrossFit,
                              down * printSheet.slack / (Math.max(1, lines.length) * printSheet.lineHeight));
    if (oneSheet >= printSheet.smallest) plans.push(plan(orientation, oneSheet));
    plans.push(plan(orientation, Math.max(printSheet.smallest, Math.min(printSheet.largest, acrossFit))));
  }
  // Fewest sheets, then the largest size, then the first (portrait).
  return plans.reduce((best, next) => (next.sheets.length < best.sheets.length ||
    (next.sheets.length === best.sheets.length && next.size > best.size) ? next : best));
}

if (typeof module === 'object' && module.exports) module.exports = { linesOf, screenOf, sheetsOf, printSheet };
