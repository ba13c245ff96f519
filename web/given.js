// SPDX-License-Identifier: MIT
// What the user gave (a pick of files, a picked folder, a drop of files and
// folders) as the converter's command line: each statement's path in the
// working folder, in the order given, and the page's own line for what is
// no statement. A folder gives the statements at its top, as the converter
// takes a folder's: only those files are ever read. Two files of one name
// (dropped from two folders) are both kept, the later in a folder of its
// own, so that neither is lost.
'use strict';

const isStatementName = (name) => /\.html?$/.test(name.toLowerCase());

// items: [{ file }] and [{ folder, files }], in the order given. Gives
// { slots }: one per file or folder, each { path, file } to convert or
// { name, note } (a key of the texts) to show.
function givenStatements(items) {
  const taken = new Set();
  const key = (name) => name.toUpperCase();
  // The top-level name for `name`, under a numbered folder when it is
  // already used.
  const place = (name) => {
    if (!taken.has(name)) {
      taken.add(name);
      return name;
    }
    for (let n = 2; ; n++) {
      const folder = String(n);
      if (![...taken].some((used) => key(used) === key(folder))) {
        taken.add(folder);
        return folder + '/' + name;
      }
    }
  };
  const slots = [];
  for (const item of items) {
    if (item.file) {
      if (isStatementName(item.file.name)) slots.push({ path: place(item.file.name), file: item.file });
      else slots.push({ name: item.file.name, note: 'skipped' });
      continue;
    }
    const statements = item.files.filter((file) => isStatementName(file.name))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    if (statements.length === 0) {
      slots.push({ name: item.folder, note: 'noStatementsIn' });
      continue;
    }
    const folder = place(item.folder);
    for (const file of statements) slots.push({ path: folder + '/' + file.name, file });
  }
  return { slots };
}

// A picker's files: each one, or a picked folder's top-level files (the
// browser lists the whole tree; nothing below the top is read).
function pickedItems(fileList) {
  const items = [];
  const folders = new Map();
  for (const file of fileList) {
    const parts = (file.webkitRelativePath || '').split('/');
    if (parts.length < 2) {
      items.push({ file });
      continue;
    }
    if (!folders.has(parts[0])) {
      const folder = { folder: parts[0], files: [] };
      folders.set(parts[0], folder);
      items.push(folder);
    }
    if (parts.length === 2) folders.get(parts[0]).files.push(file);
  }
  return items;
}

// A drop's files and folders, through their entries: a folder's files at
// its top, not those of folders inside it.
async function droppedItems(dataTransfer) {
  // The drop's items are there only while its event is handled: taken at once.
  const dropped = [...dataTransfer.items].filter((item) => item.kind === 'file')
    .map((item) => ({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() }));
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  const entriesOf = (folder) => new Promise((resolve, reject) => {
    const reader = folder.createReader();
    const all = [];
    const more = () => reader.readEntries((batch) => {
      if (batch.length === 0) resolve(all);
      else { all.push(...batch); more(); }
    }, reject);
    more();
  });
  const items = [];
  for (const { entry, file } of dropped) {
    if (entry && entry.isDirectory) {
      const inner = (await entriesOf(entry)).filter((e) => e.isFile && isStatementName(e.name));
      items.push({ folder: entry.name, files: await Promise.all(inner.map(fileOf)) });
    } else if (file) {
      items.push({ file });
    }
  }
  return items;
}

if (typeof module === 'object' && module.exports) module.exports = { givenStatements, pickedItems, droppedItems };
