// SPDX-License-Identifier: MIT
// The page around the converter. It holds none of the converter's rules: it
// moves the statements into a fresh instance's in-memory file system, starts
// the converter's main there as `tolvek_m STATEMENT` would be started, and
// shows what came out: the outcome on standard output, the console's rows
// (standard error) on an 80x25 grid, and the report's bytes, which it saves
// unchanged. createTolvekM (the module), TOLVEK_WASM (its WebAssembly in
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
      columnStatement: 'Statement',
      columnOutcome: 'Outcome',
      columnReport: 'Report',
      saveZip: 'Save all reports as one .zip',
      view: 'View',
      print: 'Print',
      save: 'Save',
      screenOf: 'Screen of the run of ',
      reportOf: 'Report ',
      converting: 'Converting…',
      converted: (n) => 'Statements converted: ' + n + '.',
      noStatements: 'No .htm statement among the files given.',
      status: (n) => 'exit status ' + n,
    },
    ru: {
      intro: 'Преобразует выписки телефонных разговоров (.htm, Windows-1251) в отчёты на одну страницу, прямо в браузере: ничто не покидает этот компьютер.',
      dropTitle: 'Выписки',
      dropHint: 'Перетащите сюда выписки или папку с выписками, или выберите их.',
      pickLabel: 'Выбрать выписки (.htm): ',
      pickFolderLabel: 'Или папку: ',
      resultsTitle: 'Результаты',
      columnStatement: 'Выписка',
      columnOutcome: 'Итог',
      columnReport: 'Отчёт',
      saveZip: 'Сохранить все отчёты одним .zip',
      view: 'Показать',
      print: 'Печать',
      save: 'Сохранить',
      screenOf: 'Экран прогона ',
      reportOf: 'Отчёт ',
      converting: 'Идёт преобразование…',
      converted: (n) => 'Преобразовано выписок: ' + n + '.',
      noStatements: 'Среди переданных файлов нет выписок .htm.',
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

  // One run of the converter in a fresh instance: `inputs` (name -> bytes)
  // are written into its working folder, main gets `args`. Gives the exit
  // status, the bytes of standard output and standard error, and every
  // file of the working folder afterwards.
  async function runConverter(inputs, args) {
    const output = [];
    const error = [];
    let status = null;
    const module = await createTolvekM({
      noInitialRun: true,
      instantiateWasm(imports, receive) {
        compiled.then((m) => WebAssembly.instantiate(m, imports)).then((instance) => receive(instance));
        return {};
      },
      print() {},
      printErr() {},
      preRun: [
        (m) => {
          m.FS.init(
            () => null,
            (byte) => { if (byte !== null) output.push(byte & 0xff); },
            (byte) => { if (byte !== null) error.push(byte & 0xff); });
          // The console's rows in UTF-8; messages in the page's language.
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
    return { status, output: new Uint8Array(output), error: new Uint8Array(error), files };
  }

  // The statements, each run on its own with a settings file naming it and
  // its report, as a run by hand in a folder holding just the two would be.
  async function convertStatement(name, bytes) {
    const base = name.slice(name.lastIndexOf('/') + 1);
    const reportName = base.slice(0, base.length - 4) + '.txt';
    const settings = new TextEncoder().encode('statement.htm\r\nreport.txt\r\n');
    const run = await runConverter(
      new Map([['statement.htm', bytes], ['tolvek_m.ini', settings]]), []);
    let report = null;
    for (const [file, content] of run.files) {
      if (file !== 'statement.htm' && file !== 'tolvek_m.ini') report = content;
    }
    return {
      name,
      outcome: new TextDecoder().decode(run.output) || t.status(run.status),
      status: run.status,
      console: new TextDecoder().decode(run.error),
      reportName: name.slice(0, name.length - base.length) + reportName,
      report,
    };
  }

  const isStatement = (name) => /\.htm$/i.test(name);

  // name -> bytes of what the user gave: files, and the files of folders.
  async function convertAll(given) {
    const status = document.getElementById('status');
    document.getElementById('results').hidden = false;
    status.textContent = t.converting;
    const statements = [...given].filter(([name]) => isStatement(name));
    if (statements.length === 0) {
      status.textContent = t.noStatements;
      return;
    }
    const results = [];
    for (const [name, bytes] of statements) {
      results.push(await convertStatement(name, bytes));
    }
    show(results);
    status.textContent = t.converted(results.length);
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

  function view(result) {
    document.getElementById('viewer').hidden = false;
    document.getElementById('viewer-title').textContent = t.reportOf + result.reportName;
    const pre = document.getElementById('report');
    pre.textContent = decoder.decode(result.report);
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

  let shownResults = [];

  function button(label, action, describedName) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', label + ': ' + describedName);
    b.addEventListener('click', action);
    return b;
  }

  function show(results) {
    shownResults = results;
    const rows = document.getElementById('rows');
    const screens = document.getElementById('screens');
    rows.replaceChildren();
    screens.replaceChildren();
    for (const result of results) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = result.name;
      const outcome = document.createElement('td');
      outcome.className = 'outcome';
      outcome.textContent = result.outcome;
      const actions = document.createElement('td');
      if (result.report !== null && result.report.length > 0) {
        actions.append(
          button(t.view, () => view(result), result.reportName),
          button(t.print, () => { view(result); window.print(); }, result.reportName),
          button(t.save, () => download(result.reportName, result.report, 'text/plain'),
                 result.reportName));
      }
      row.append(name, outcome, actions);
      rows.append(row);
      if (result.console !== '') {
        const figure = document.createElement('figure');
        const caption = document.createElement('figcaption');
        caption.textContent = t.screenOf + result.name;
        const screen = document.createElement('pre');
        screen.className = 'screen';
        screen.dataset.statement = result.name;
        screen.textContent = screenOf(result.console);
        figure.append(caption, screen);
        screens.append(figure);
      }
    }
    document.getElementById('save-zip').disabled =
      !results.some((r) => r.report !== null && r.report.length > 0);
  }

  document.getElementById('save-zip').addEventListener('click', () => {
    const members = {};
    for (const result of shownResults) {
      if (result.report !== null && result.report.length > 0) members[result.reportName] = result.report;
    }
    download('tolvek_m-reports.zip', fflate.zipSync(members), 'application/zip');
  });

  async function readFiles(fileList) {
    const given = new Map();
    for (const file of fileList) {
      // A chosen folder brings the files of its subfolders too: not theirs.
      if ((file.webkitRelativePath.match(/\//g) || []).length > 1) continue;
      given.set(file.webkitRelativePath || file.name, new Uint8Array(await file.arrayBuffer()));
    }
    return given;
  }

  for (const id of ['pick', 'pick-folder']) {
    const input = document.getElementById(id);
    input.addEventListener('change', async () => {
      await convertAll(await readFiles(input.files));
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
    const entries = [...event.dataTransfer.items].map((item) =>
      item.webkitGetAsEntry ? item.webkitGetAsEntry() : null);
    for (const [index, entry] of entries.entries()) {
      if (entry && entry.isDirectory) {
        for (const inner of await filesOfFolder(entry)) {
          if (inner.isFile) {
            const file = await fileOf(inner);
            given.set(entry.name + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
          }
        }
      } else {
        const file = entry && entry.isFile ? await fileOf(entry) : event.dataTransfer.files[index];
        if (file) given.set(file.name, new Uint8Array(await file.arrayBuffer()));
      }
    }
    await convertAll(given);
  });

  // For the browser test and the benchmark: the same path a drop takes.
  window.tolvekConvert = (given) => convertAll(new Map(given));
})();
