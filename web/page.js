// SPDX-License-Identifier: MIT
// The page around the converter. It holds none of the converter's rules: it
// hands what the user gives to the converter's worker (convert_worker.js),
// shows each outcome line as the converter gives it, with a mark, the
// report's actions when the converter put a report in place (a statement
// that is done) and the console's rows folded under it, those not done
// first once the run ends; it prints a report looked at on as few A4
// sheets as its lines fit, and saves the reports' bytes unchanged. Nothing
// heavy runs here: the reading, the converting and the .zip are the
// workers' (zip_worker.js), so the page answers at once whatever the size.
// texts (texts.js), the messages to and from the workers (protocol.js), the
// statements' paths (given.js) and the layouts (layout.js) are put before
// this script when the page is made, and the workers' sources into the
// page's two worker scripts.
'use strict';

(function () {
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  const russian = language.toLowerCase().startsWith('ru');
  const t = {};
  for (const [key, text] of Object.entries(texts)) t[key] = russian ? text.ru : text.en;
  document.documentElement.lang = russian ? 'ru' : 'en';
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = t[element.dataset.text];
  }

  const byId = (id) => document.getElementById(id);
  const workerUrl = (id) => URL.createObjectURL(
    new Blob([byId(id).textContent], { type: 'text/javascript' }));
  const convertWorkerUrl = workerUrl('convert-worker');
  const zipWorkerUrl = workerUrl('zip-worker');
  // The converter's worker for the next run, started and compiling its
  // WebAssembly while the page waits for statements. Null when the browser
  // refuses to start one: a run then says so.
  let spare = null;
  function startSpare() {
    try {
      const worker = new Worker(convertWorkerUrl);
      // Its start may fail before it has a run: the run will say so.
      worker.onerror = (event) => {
        event.preventDefault();
        worker.failure = event.message || t.workerBlocked;
      };
      spare = worker;
    } catch (error) {
      spare = null;
    }
  }
  function takeWorker() {
    const worker = spare;
    startSpare();
    return worker;
  }
  startSpare();

  // The page's one @page rule: the sheet a report looked at prints on is
  // set from its lines, the results print on the rule's own.
  const pageRule = [...document.styleSheets].flatMap((styleSheet) => [...styleSheet.cssRules])
    .find((rule) => rule instanceof CSSPageRule);
  const resultsSheet = pageRule ? pageRule.style.getPropertyValue('size') : '';
  function printOn(orientation) {
    if (!pageRule) return;
    pageRule.style.setProperty('size', orientation ? 'A4 ' + orientation : resultsSheet);
    pageRule.style.setProperty('margin', printSheet.margin);
  }

  // A column of the report's font as a share of its size.
  function columnWidth(pre) {
    const context = document.createElement('canvas').getContext('2d');
    if (!context) return 0.6;
    context.font = '100px ' + getComputedStyle(pre).fontFamily;
    return context.measureText('0').width / 100 || 0.6;
  }

  // The report looked at is shown from its start, its first lines only
  // when it is long: the whole of it is in Save. Gives how it prints, or
  // null when new statements came meanwhile.
  const decoder = new TextDecoder('windows-1251');
  async function view(report) {
    const viewer = byId('viewer');
    const pre = byId('report');
    const shownRun = run;
    const text = decoder.decode(await report.blob.slice(0, report.cut).arrayBuffer());
    // New statements given meanwhile: this report is no longer the page's.
    if (run !== shownRun) return null;
    byId('viewer-title').textContent = t.reportOf + report.name;
    const rest = byId('report-rest');
    rest.hidden = report.lines <= report.shownLines;
    rest.textContent = rest.hidden ? '' : t.reportRest(report.shownLines, report.lines);
    const lines = text.split(/(?<=\n)/);
    const printed = sheetsOf(lines, columnWidth(pre), rest.textContent.length);
    viewer.style.setProperty('--print-size', printed.size + 'pt');
    viewer.style.setProperty('--print-line', printed.lineHeight + 'pt');
    printOn(printed.orientation);
    // A block a sheet, each laid out only when it comes into sight: 5,000
    // lines at once would hold the page up.
    const lineHeight = parseFloat(getComputedStyle(pre).lineHeight) || 16;
    pre.replaceChildren(...printed.sheets.map(({ from, to }) => {
      const block = document.createElement('span');
      block.className = 'block';
      block.style.containIntrinsicSize = 'auto ' + (to - from) * lineHeight + 'px';
      block.textContent = lines.slice(from, to).join('');
      return block;
    }));
    viewer.hidden = false;
    document.body.classList.add('viewing');
    pre.scrollTop = 0;
    pre.scrollLeft = 0;
    viewer.scrollIntoView({ block: 'start' });
    pre.focus({ preventScroll: true });
    return printed;
  }

  // A report prints whole; one longer than the lines the viewer holds says
  // first what prints, and prints on the clerk's word.
  async function printReport(report) {
    const printed = await view(report);
    if (!printed) return;
    if (report.lines <= report.shownLines) {
      window.print();
      return;
    }
    byId('print-cut-text').textContent = t.printCut(report.name, report.shownLines, report.lines,
                                                    printed.sheets.length);
    byId('print-cut-go').textContent = t.printFirst(report.shownLines);
    byId('print-cut').showModal();
  }
  byId('print-cut-go').addEventListener('click', () => {
    byId('print-cut').close();
    window.print();
  });
  byId('print-cut-no').addEventListener('click', () => byId('print-cut').close());

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name.slice(name.lastIndexOf('/') + 1);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function button(label, action, describedName) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', label + ': ' + describedName);
    b.addEventListener('click', action);
    return b;
  }

  // One outcome: done (a report in place), stopped (the run ended early,
  // with rows on its screen), skipped (the converter did not convert it) or
  // the page's own line.
  const marks = { done: '✓', stopped: '✗', skipped: '!', page: '–' };
  function addOutcome(slot, kind, line, report, rows) {
    const item = document.createElement('li');
    item.dataset.slot = slot;
    item.className = kind;
    const mark = document.createElement('span');
    mark.className = 'mark';
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = marks[kind];
    // The line and what goes with it, beside the mark: a line that wraps
    // goes on under its own start, not under the mark.
    const what = document.createElement('span');
    what.className = 'what';
    const text = document.createElement('span');
    text.className = 'line';
    text.textContent = line;
    what.append(text);
    item.append(mark, what);
    if (report) {
      const actions = document.createElement('span');
      actions.className = 'actions';
      actions.append(
        button(t.view, () => view(report), report.name),
        button(t.print, () => printReport(report), report.name),
        button(t.save, () => download(report.name, report.blob), report.name));
      what.append(actions);
    }
    if (rows) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = t.converterScreen;
      const screen = document.createElement('pre');
      screen.className = 'screen';
      screen.dataset.statement = rows.shown;
      screen.textContent = screenOf(rows.text);
      details.append(summary, screen);
      what.append(details);
    }
    // In the order given, whichever came back first.
    const list = byId('outcomes');
    let after = list.lastElementChild;
    while (after && Number(after.dataset.slot) > slot) after = after.previousElementSibling;
    if (after) after.after(item);
    else list.prepend(item);
  }

  // The run in hand: its worker, its statements and what came back.
  let run = null;
  let reports = [];
  // The .zip being made, if one is: ends it (new statements were given).
  let zipping = null;

  function clearResults() {
    if (byId('print-cut').open) byId('print-cut').close();
    printOn(null);
    byId('viewer').hidden = true;
    byId('report').textContent = '';
    byId('report-rest').hidden = true;
    byId('viewer-title').textContent = '';
    document.body.classList.remove('viewing');
    byId('outcomes').replaceChildren();
    byId('outcomes').classList.remove('only-not-done');
    byId('only-not-done').checked = false;
    byId('only-not-done-label').hidden = true;
    byId('problem').hidden = true;
    byId('problem').textContent = '';
    byId('save-zip').hidden = true;
    byId('cancel').hidden = true;
    if (zipping) zipping();
    reports = [];
  }

  function showStatus() {
    const status = byId('status');
    if (run.finished) status.textContent = t.summary(run.done, run.slots.length);
    else if (run.cancelling) status.textContent = t.cancelling;
    else if (!run.converting) status.textContent = t.reading;
    else status.textContent = t.progress(run.answered, run.statements.length);
  }

  // A run's outcomes all in: those not done go first, in the order given,
  // and can be shown alone.
  function listNotDoneFirst() {
    const list = byId('outcomes');
    const notDone = [...list.children].filter((item) => item.className !== 'done');
    if (notDone.length === 0) return;
    const focused = document.activeElement;
    list.prepend(...notDone);
    if (focused && list.contains(focused)) focused.focus({ preventScroll: true });
    byId('only-not-done-text').textContent = t.onlyNotDone(notDone.length);
    byId('only-not-done-label').hidden = false;
  }
  byId('only-not-done').addEventListener('change', (event) => {
    byId('outcomes').classList.toggle('only-not-done', event.target.checked);
  });

  // The end of a run, however it ends: every statement not answered is
  // named with `why`, the summary is shown and the page takes new files.
  function finish(why, problem) {
    if (!run || run.finished) return;
    run.worker.terminate();
    for (const [index, slot] of run.slots.entries()) {
      if (slot.path && !run.outcomes[index]) {
        addOutcome(index, 'page', slot.path + ': ' + t.notConverted + why, null, null);
      }
    }
    run.finished = true;
    if (problem) {
      showProblem(t.failed(problem));
    }
    byId('cancel').hidden = true;
    byId('save-zip').hidden = reports.length === 0;
    listNotDoneFirst();
    showStatus();
  }

  // What the converter's worker says of the run in hand. Each statement is
  // answered once, whatever comes after.
  function answered(index) {
    const slot = run.slots[index];
    if (!slot || run.outcomes[index]) return null;
    run.outcomes[index] = true;
    run.answered++;
    return slot;
  }
  function afterAnswer() {
    if (run.cancelling) finish(t.cancelled);
    else showStatus();
  }
  const fromConverter = protocol.receiver('fromConverter', {
    unreadable({ index }) {
      const slot = answered(index);
      if (!slot) return;
      addOutcome(index, 'page', slot.path + ': ' + t.notConverted + t.unreadable, null, null);
      afterAnswer();
    },
    outcome({ index, line, kind, report, rows }) {
      if (!answered(index)) return;
      if (kind === 'done') {
        run.done++;
        reports.push(report);
        addOutcome(index, 'done', line, report, rows);
      } else {
        addOutcome(index, rows ? 'stopped' : 'skipped', line, null, rows);
      }
      afterAnswer();
    },
    read() {},
    converting() {
      run.converting = true;
      showStatus();
    },
    // Every statement has its line by now, unless the converter refused the
    // command line: its own words say why.
    end({ error }) {
      finish(error.trim() || t.converterStopped);
    },
    failed({ reason, detail }) {
      finish(t.converterStopped, reason === protocol.failures.noWebAssembly ? t.noWebAssembly : detail);
    },
  });
  const toConverter = protocol.makers('toConverter');

  // New statements: the old results go at once, the viewer's report too,
  // so that nothing of the last client's is left to print.
  function convert(items) {
    if (run && !run.finished) {
      run.worker.terminate();
      run.finished = true;
    }
    clearResults();
    byId('results').hidden = false;
    const { slots } = givenStatements(items);
    const statements = slots.filter((slot) => slot.path);
    run = { slots, statements, outcomes: [], answered: 0, done: 0, converting: false,
            cancelling: false, finished: false, worker: null };
    for (const [index, slot] of slots.entries()) {
      if (!slot.path) {
        run.outcomes[index] = true;
        addOutcome(index, 'page', slot.name + ': ' + (slot.note === 'noStatementsIn' ? t.noStatementsIn
                                                : t.skipped), null, null);
      }
    }
    if (slots.length === 0) {
      run.finished = true;
      byId('status').textContent = t.nothingGiven;
      return;
    }
    if (statements.length === 0) {
      run.finished = true;
      listNotDoneFirst();
      showStatus();
      return;
    }
    const thisRun = run;
    run.worker = takeWorker();
    if (!run.worker) {
      run.worker = { terminate() {} };
      finish(t.converterStopped, t.workerBlocked);
      return;
    }
    run.worker.onmessage = ({ data }) => { if (run === thisRun && !run.finished) fromConverter(data); };
    run.worker.onerror = (event) => {
      event.preventDefault();
      if (run === thisRun) finish(t.converterStopped, event.message || t.workerBlocked);
    };
    if (run.worker.failure) {
      finish(t.converterStopped, run.worker.failure);
      return;
    }
    byId('cancel').hidden = false;
    showStatus();
    handOver(thisRun, slots.map((slot, index) => ({ index, path: slot.path, file: slot.file }))
      .filter(({ path }) => path));
  }

  // The statements go to the worker a few at a time, a task each: handing
  // a thousand files over in one message holds the page up for as long as
  // it takes to copy their handles.
  async function handOver(thisRun, statements) {
    for (let at = 0; at < statements.length; at += 25) {
      if (run !== thisRun || thisRun.finished) return;
      thisRun.worker.postMessage(toConverter.statements({ statements: statements.slice(at, at + 25) }));
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    if (run === thisRun && !thisRun.finished) thisRun.worker.postMessage(toConverter.convert({ russian }));
  }

  byId('cancel').addEventListener('click', () => {
    if (!run || run.finished) return;
    if (!run.converting) {
      finish(t.cancelled);
      return;
    }
    run.cancelling = true;
    showStatus();
  });

  function showProblem(text) {
    byId('problem').textContent = text;
    byId('problem').hidden = false;
  }
  const fromZip = protocol.receiver('fromZip', {
    zipped({ blob }) { download('tolvek_m-reports.zip', blob); },
    zipFailed({ error }) { showProblem(t.zipFailed(error)); },
  });
  const toZip = protocol.makers('toZip');
  byId('save-zip').addEventListener('click', () => {
    const zipButton = byId('save-zip');
    zipButton.disabled = true;
    zipButton.textContent = t.makingZip;
    const worker = new Worker(zipWorkerUrl);
    const done = () => {
      worker.terminate();
      zipping = null;
      zipButton.disabled = false;
      zipButton.textContent = t.saveZip;
    };
    zipping = done;
    worker.onmessage = ({ data }) => {
      done();
      fromZip(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      done();
      showProblem(t.zipFailed(event.message || ''));
    };
    worker.postMessage(toZip.zip({ reports: reports.map(({ name, blob }) => ({ name, blob })) }));
  });

  for (const id of ['pick', 'pick-folder']) {
    const input = byId(id);
    input.addEventListener('change', () => {
      const items = pickedItems(input.files);
      // Taken: the same files picked again are a new pick.
      input.value = '';
      convert(items);
    });
  }

  // The whole window takes a drop: one dropped beside the box would make
  // the browser open the file in place of the page.
  let dragDepth = 0;
  window.addEventListener('dragenter', (event) => {
    event.preventDefault();
    dragDepth++;
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) document.body.classList.remove('dragging');
  });
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('dragging');
    if (!event.dataTransfer) return;
    droppedItems(event.dataTransfer).then(convert, (error) => {
      clearResults();
      byId('results').hidden = false;
      byId('status').textContent = '';
      showProblem(t.failed(String(error && error.message || error)));
    });
  });
})();
