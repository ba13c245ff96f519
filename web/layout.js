// SPDX-License-Identifier: MIT
// How the page lays out what it shows, with no page around it: how much of
// a report is looked at (linesOf, in the converter's worker) and the
// console's screen (screenOf). Pure functions, so that Node.js runs their
// unit tests (tests/web/layout_test.js).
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

if (typeof module === 'object' && module.exports) module.exports = { linesOf, screenOf };
