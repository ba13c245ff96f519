// SPDX-License-Identifier: MIT
// givenStatements (web/given.js) under Node's own test runner: what the
// user gave, as the converter's command line and the page's own lines.
//   node --test tests/web/given_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { givenStatements } = require('../../web/given.js');

// A stand-in for the browser's File: givenStatements reads its name alone.
const file = (name) => ({ name });
const folder = (name, ...names) => ({ folder: name, files: names.map(file) });
// The slots as text: a path to convert, or "name (note)".
const shown = (items) => givenStatements(items).slots.map((slot) => {
  if (slot.path) {
    assert.ok(slot.file && slot.path.endsWith(slot.file.name), slot.path + ' is not its file');
    return slot.path;
  }
  return slot.name + ' (' + slot.note + ')';
});

const cases = [
  ['nothing given', [], []],
  ['files in the order given, .htm and .html in any letter case',
    ['b.htm', 'a.HTM', 'c.Htm', 'd.html', 'e.HTML'].map((name) => ({ file: file(name) })),
    ['b.htm', 'a.HTM', 'c.Htm', 'd.html', 'e.HTML']],
  ['a file that is no statement is named, not converted',
    ['notes.txt', 'a.html.txt', 'a.htmx', 'htm', 'a.htm'].map((name) => ({ file: file(name) })),
    ['notes.txt (skipped)', 'a.html.txt (skipped)', 'a.htmx (skipped)', 'htm (skipped)', 'a.htm']],
  ['a second file of one name goes into folder 2, a third into 3',
    [{ file: file('a.htm') }, { file: file('a.htm') }, { file: file('a.htm') }], ['a.htm', '2/a.htm', '3/a.htm']],
  // Their one report is the converter's to refuse, as it refuses it on the command line.
  ['names that differ in letter case or as .htm and .html are all kept where they are',
    [{ file: file('a.htm') }, { file: file('A.htm') }, { file: file('a.html') }], ['a.htm', 'A.htm', 'a.html']],
  ['a numbered folder skips a number a folder given already has',
    [folder('2', 'x.htm'), { file: file('a.htm') }, { file: file('a.htm') }], ['2/x.htm', 'a.htm', '3/a.htm']],
  ['a folder gives its statements sorted by name, and nothing else',
    [folder('march', 'b.htm', 'notes.txt', 'c.HTML', 'A.HTM', 'a.html', 'a.htm')],
    ['march/A.HTM', 'march/a.htm', 'march/a.html', 'march/b.htm', 'march/c.HTML']],
  ['a folder with no statement is named',
    [folder('empty', 'notes.txt', 'page.html.txt'), folder('none')], ['empty (noStatementsIn)', 'none (noStatementsIn)']],
  ['a second folder of one name goes into folder 2',
    [folder('march', 'a.htm'), folder('march', 'a.htm')], ['march/a.htm', '2/march/a.htm']],
  ['a file and a folder of one name',
    [{ file: file('x.htm') }, folder('x.htm', 'a.htm')], ['x.htm', '2/x.htm/a.htm']],
];

for (const [name, items, expected] of cases) {
  test(name, () => assert.deepStrictEqual(shown(items), expected));
}
