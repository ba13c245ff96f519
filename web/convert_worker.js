// SPDX-License-Identifier: MIT
// The converter's side of the page, in a Worker of its own so that the page
// never waits for it: reads the statements the page hands over, writes them
// into a fresh instance's in-memory file system, starts the converter's main
// there as `tolvek_m -- PATH...` is started, and hands each outcome back the
// moment the converter writes its line, with the report when the converter
// put one in place (it does so only for a statement that is done) and the
// console rows when the run left any. createTolvekM (the module), TOLVEK_WASM
// (its WebAssembly in base64) and linesOf (layout.js) are put before this
// script when the page is made. One worker serves one run; the page ends it to cancel,
// and has the next one started beforehand.
'use strict';

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

// The statements' bytes, sixteen files read at a time (one by one, a
// thousand small files wait on the disk a thousand times); those that
// cannot be read are named to the page.
async function readAll(statements) {
  const read = [];
  for (let at = 0; at < statements.length; at += 16) {
    const batch = statements.slice(at, at + 16);
    const results = await Promise.allSettled(batch.map(({ file }) => file.arrayBuffer()));
    results.forEach((result, i) => {
      const { index, path } = batch[i];
      if (result.status === 'fulfilled') read.push({ index, path, bytes: new Uint8Array(result.value) });
      else post({ type: 'unreadable', index, detail: String(result.reason && result.reason.message || result.reason) });
    });
  }
  return read;
}

// The module's instance over the statements; gives the outcome lines as
// the converter writes them to `outcome(line, report, rows)`.
async function start(compiled, russian, outcome, errorText) {
  const utf8 = new TextDecoder();
  let line = [];
  let rows = null;
  let report = null;
  const module = await createTolvekM({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    print() {},
    printErr() {},
    statementConsole(shown, text) { rows = { shown: utf8.decode(shown), text: utf8.decode(text) }; },
    preRun: [
      (m) => {
        m.FS.init(
          () => null,
          (byte) => {
            if (byte === null) return;
            if (byte !== 10) { line.push(byte & 0xff); return; }
            const text = utf8.decode(new Uint8Array(line));
            line = [];
            outcome(text, report, rows);
            report = null;
            rows = null;
          },
          (byte) => { if (byte !== null) errorText.push(byte & 0xff); });
        // Text in UTF-8, the messages in the page's language.
        m.ENV.LC_ALL = russian ? 'ru_RU.UTF-8' : 'C.UTF-8';
      },
    ],
  });
  // The converter renames a report into its place once its statement is
  // done, and only then: that rename names the report of the outcome line
  // that follows it.
  const fs = module.FS;
  const rename = fs.rename;
  fs.rename = (from, to) => {
    rename(from, to);
    report = to.startsWith('/work/') ? to.slice('/work/'.length) : to;
  };
  return module;
}

// Compiled as soon as the worker starts: the page keeps one worker ready
// for the next statements, so that a run does not wait for this.
const compiled = typeof WebAssembly !== 'object' ? null
  : WebAssembly.compile(Uint8Array.from(atob(TOLVEK_WASM), (c) => c.charCodeAt(0)));
if (compiled) compiled.catch(() => {});

// The statements come a few at a time; the run starts with the message
// that has none.
const statements = [];
self.onmessage = async ({ data }) => {
  if (data.statements) {
    statements.push(...data.statements);
    return;
  }
  const russian = data.russian;
  try {
    const read = await readAll(statements);
    post({ type: 'read' });
    if (!compiled) {
      post({ type: 'failed', reason: 'noWebAssembly' });
      return;
    }
    const errorText = [];
    let next = 0;
    const module = await start(await compiled, russian, (line, reportPath, rows) => {
      const index = next < read.length ? read[next].index : -1;
      next++;
      let report = null;
      if (reportPath !== null) {
        const bytes = module.FS.readFile('/work/' + reportPath);
        const { count, cut } = linesOf(bytes, 5000);
        report = { name: reportPath, blob: new Blob([bytes], { type: 'text/plain' }), lines: count, cut,
                   shownLines: Math.min(count, 5000) };
      }
      post({ type: 'outcome', index, line, report, rows });
    }, errorText);
    const fs = module.FS;
    fs.mkdir('/work');
    fs.chdir('/work');
    for (const { path, bytes } of read) {
      const slash = path.lastIndexOf('/');
      if (slash > 0) fs.mkdirTree('/work/' + path.slice(0, slash));
      fs.writeFile('/work/' + path, bytes, { canOwn: true });
    }
    post({ type: 'converting' });
    if (read.length > 0) {
      try {
        module.callMain(['--', ...read.map(({ path }) => path)]);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) throw e;
      }
    }
    post({ type: 'end', error: new TextDecoder().decode(new Uint8Array(errorText)) });
  } catch (error) {
    post({ type: 'failed', reason: 'error', detail: String(error && error.message || error) });
  }
};
