// SPDX-License-Identifier: MIT
// The page around the converter. It holds none of the converter's rules: it
// moves what the user gives into a fresh instance's in-memory file system,
// starts the converter's main there as `tolvek_m -- NAME...` is started, and
// shows what came out: the outcome lines (standard output), the console rows
// of each statement's run on an 80x25 grid, and the reports' bytes, which it
// saves unchanged. createTolvekM (the module), TOLVEK_WASM (its WebAssembly in
// base64) and fflate are put before this script when the page is made.
'use strict';

(function () {
  const texts = {
    en: {
      intro: 'Converts telephone statements (.htm, Windows-1251) into their one-page reports, here in the browser: nothing leaves this computer.',
      dropTitle: 'Statements',
      dropHint: 'Drop statements or a folder of statements here, or choose them.',
      pickLabel: 'Choose statements (.htm): ',
      pickFolderLabel: 'Or a folder: ',
      resultsTitle: 'Results',
      reportsTitle: 'Reports',
      columnReport: 'Report',
      columnActions: 'Look at, print, save',
      saveZip: 'Save all reports as one .zip',
      view: 'View',
      print: 'Print',
      save: 'Save',
      screenOf: 'Screen of the run of ',
      reportOf: 'Report ',
      converting: 'Converting…',
      noStatements: 'Nothing was given.',
      status: (n) => 'exit status ' + n,
    },
    ru: {
      intro: 'Преобразует выписки телефонных разговоров (.htm, Windows-1251) в отчёты на одну страницу, прямо в браузере: ничто не покидает этот компьютер.',
      dropTitle: 'Выписки',
      dropHint: 'Перетащите сюда выписки или папку с выписками, или выберите их.',
      pickLabel: 'Выбрать выписки (.htm): ',
      pickFolderLabel: 'Или папку: ',
      resultsTitle: 'Результаты',
      reportsTitle: 'Отчёты',
      columnReport: 'Отчёт',
      columnActions: 'Показать, напечатать, сохранить',
      saveZip: 'Сохранить все отчёты одним .zip',
      view: 'Показать',
      print: 'Печать',
      save: 'Сохранить',
      screenOf: 'Экран прогона ',
      reportOf: 'Отчёт ',
      converting: 'Идёт преобразование…',
      noStatements: 'Ничего не передано.',
      status: (n) => 'код завершения ' + n,
    },
  };
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  const russian = language.toLowerCase().startsWith('ru');
  const t = russian ? texts.ru : texts.en;
  document.documentElement.lang = russian ? 'ru' : 'en';
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = t[element.dataset.text];
  }

  // The WebAssembly is compiled once; each run gets a fresh instance of it,
  // so that every statement starts from a new process's state.
  const wasmBinary = Uint8Array.from(atob(TOLVEK_WASM), (c) => c.charCodeAt(0));
  const compiled = WebAssembly.compile(wasmBinary);

  // One run of the converter in a fresh instance: `inputs` (path -> bytes)
  // are written into its working folder, main gets `args`. Gives the exit
  // status, the bytes of standard output and standard error, the console
  // rows of each statement's run (shown name and rows), and every file of
  // the working folder afterwards.
  async function runConverter(inputs, args) {
    const output = [];
    const error = [];
    const consoles = [];
    let status = null;
    const utf8 = new TextDecoder();
    const module = await createTolvekM({
      noInitialRun: true,
      instantiateWasm(imports, receive) {
        compiled.then((m) => WebAssembly.instantiate(m, imports)).then((instance) => receive(instance));
        return {};
      },
      print() {},
      printErr() {},
      statementConsole(shown, rows) {
        consoles.push({ shown: utf8.decode(shown), rows: utf8.decode(rows) });
      },
      preRun: [
        (m) => {
          m.FS.init(
            () => null,
            (byte) => { if (byte !== null) output.push(byte & 0xff); },
            (byte) => { if (byte !== null) error.push(byte & 0xff); });
          // Text in UTF-8, the messages in the page's language.
          m.ENV.LC_ALL = russian ? 'ru_RU.UTF-8' : 'C.UTF-8';
        },
      ],
      onExit(code) { status = code; },
    });
    const fs = module.FS;
    fs.mkdir('/work');
    fs.chdir('/work');
    for (const [name, bytes] of inputs) {
      const slash = name.lastIndexOf('/');
      if (slash > 0) fs.mkdirTree('/work/' + name.slice(0, slash));
      fs.writeFile('/work/' + name, bytes);
    }
    try {
      const returned = module.callMain(args);
      if (status === null && typeof returned === 'number') status = returned;
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
      status = e.status;
    }
    const files = new Map();
    (function collect(folder, prefix) {
      for (const entry of fs.readdir(folder)) {
        if (entry === '.' || entry === '..') continue;
        const path = folder + '/' + entry;
        const mode = fs.stat(path).mode;
        if (fs.isDir(mode)) collect(path, prefix + entry + '/');
        else if (fs.isFile(mode)) files.set(prefix + entry, fs.readFile(path));
      }
    })('/work', '');
    return { status, output: utf8.decode(new Uint8Array(output)),
             error: utf8.decode(new Uint8Array(error)), consoles, files };
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // What the user gave, as `tolvek_m -- NAME...` is given it: the files
  // (path -> bytes; a folder's files under its name) and the names, in the
  // order given. Every file is in the working folder; the converter decides
  // which statements there are, how each is converted and what it writes.
  async function convertAll(given, names) {
    const status = document.getElementById('status');
    document.getElementById('results').hidden = false;
    status.textContent = t.converting;
    if (names.length === 0) {
      status.textContent = t.noStatements;
      return;
    }
    const run = await runConverter(given, ['--', ...names]);
    // The reports: the files the run wrote, new or with new bytes.
    const reports = [];
    for (const [path, bytes] of [...run.files].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
      if (!given.has(path) || !sameBytes(given.get(path), bytes)) reports.push({ name: path, bytes });
    }
    show(run, reports);
    status.textContent = (run.error ? run.error + ' ' : '') + t.status(run.status);
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name.slice(name.lastIndexOf('/') + 1);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const decoder = new TextDecoder('windows-1251');

  function view(report) {
    document.getElementById('viewer').hidden = false;
    document.getElementById('viewer-title').textContent = t.reportOf + report.name;
    const pre = document.getElementById('report');
    pre.textContent = decoder.decode(report.bytes);
    pre.focus();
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

  let shownReports = [];

  function button(label, action, describedName) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', label + ': ' + describedName);
    b.addEventListener('click', action);
    return b;
  }

  function show(run, reports) {
    shownReports = reports;
    const outcomes = document.getElementById('outcomes');
    outcomes.replaceChildren();
    for (const line of run.output.split('\n')) {
      if (line === '') continue;
      const item = document.createElement('li');
      item.textContent = line;
      outcomes.append(item);
    }
    const rows = document.getElementById('rows');
    rows.replaceChildren();
    for (const report of reports) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = report.name;
      const actions = document.createElement('td');
      actions.append(
        button(t.view, () => view(report), report.name),
        button(t.print, () => { view(report); window.print(); }, report.name),
        button(t.save, () => download(report.name, report.bytes, 'text/plain'), report.name));
      row.append(name, actions);
      rows.append(row);
    }
    document.getElementById('reports').hidden = reports.length === 0;
    document.getElementById('save-zip').disabled = reports.length === 0;
    const screens = document.getElementById('screens');
    screens.replaceChildren();
    for (const { shown, rows: text } of run.consoles) {
      const figure = document.createElement('figure');
      const caption = document.createElement('figcaption');
      caption.textContent = t.screenOf + shown;
      const screen = document.createElement('pre');
      screen.className = 'screen';
      screen.dataset.statement = shown;
      screen.textContent = screenOf(text);
      figure.append(caption, screen);
      screens.append(figure);
    }
  }

  document.getElementById('save-zip').addEventListener('click', () => {
    const members = {};
    for (const report of shownReports) members[report.name] = report.bytes;
    download('tolvek_m-reports.zip', fflate.zipSync(members), 'application/zip');
  });

  // The picker's files, or a chosen folder's (each under the folder's
  // path): the names to convert are the files themselves, or the folder.
  async function readFiles(fileList) {
    const given = new Map();
    const names = [];
    for (const file of fileList) {
      const path = file.webkitRelativePath || file.name;
      given.set(path, new Uint8Array(await file.arrayBuffer()));
      const name = file.webkitRelativePath ? path.slice(0, path.indexOf('/')) : path;
      if (!names.includes(name)) names.push(name);
    }
    return [given, names];
  }

  for (const id of ['pick', 'pick-folder']) {
    const input = document.getElementById(id);
    input.addEventListener('change', async () => {
      const [given, names] = await readFiles(input.files);
      await convertAll(given, names);
      input.value = '';
    });
  }

  // A dropped folder is read through its entries: the statements in it,
  // not those of folders inside it.
  function filesOfFolder(entry) {
    return new Promise((resolve, reject) => {
      const reader = entry.createReader();
      const entries = [];
      const more = () => reader.readEntries((batch) => {
        if (batch.length === 0) resolve(entries);
        else { entries.push(...batch); more(); }
      }, reject);
      more();
    });
  }
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));

  const drop = document.getElementById('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const given = new Map();
    const names = [];
    const entries = [...event.dataTransfer.items].map((item) =>
      item.webkitGetAsEntry ? item.webkitGetAsEntry() : null);
    for (const [index, entry] of entries.entries()) {
      if (entry && entry.isDirectory) {
        // The files at the folder's top: the converter looks no deeper.
        for (const inner of await filesOfFolder(entry)) {
          if (inner.isFile) {
            const file = await fileOf(inner);
            given.set(entry.name + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
          }
        }
        names.push(entry.name);
      } else {
        const file = entry && entry.isFile ? await fileOf(entry) : event.dataTransfer.files[index];
        if (file) {
          given.set(file.name, new Uint8Array(await file.arrayBuffer()));
          names.push(file.name);
        }
      }
    }
    await convertAll(given, names);
  });

  // For the browser test and the benchmark: the same path a drop takes.
  window.tolvekConvert = (given) => convertAll(new Map(given), given.map(([name]) => name));
})();
