// SPDX-License-Identifier: MIT
// The converter's side of the page, in a Worker of its own so that the page
// never waits for it: reads the statements the page hands over, writes them
// into a fresh instance's in-memory file system, starts the converter's main
// there as `tolvek_m -- PATH...` is started, and hands each outcome back the
// moment the converter hands it over (statementOutcome): its line, its
// kind, the report when the converter put one in place (it does so only for
// a statement that is done) and the console rows when the run left any.
// createTolvekM (the module), TOLVEK_WASM (its WebAssembly in base64),
// linesOf (layout.js) and protocol (protocol.js) are put before this script
// when the page is made. One worker serves one run; the page ends it to
// cancel, and has the next one started beforehand.
'use strict';

const toPage = protocol.makers('fromConverter');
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
      else post(toPage.unreadable({ index, detail: String(result.reason && result.reason.message || result.reason) }));
    });
  }
  return read;
}

// The module's instance over the statements; gives each outcome as the
// converter hands it over to `outcome(line, kind, report, rows)`: its
// line without the '\n', its kind's name, the report's name in the
// working folder or null, the console rows or null.
async function start(compiled, russian, outcome, errorText) {
  const utf8 = new TextDecoder();
  let rows = null;
  return createTolvekM({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    print() {},
    printErr() {},
    statementConsole(shown, text) { rows = { shown: utf8.decode(shown), text: utf8.decode(text) }; },
    statementOutcome(kind, line, report) {
      const rowsOfIt = rows;
      rows = null;
      outcome(utf8.decode(line).replace(/\n$/, ''), protocol.outcomeKinds[kind],
              report.length > 0 ? utf8.decode(report) : null, rowsOfIt);
    },
    preRun: [
      (m) => {
        // The outcome lines come through statementOutcome; standard output
        // holds nothing else the page shows.
        m.FS.init(() => null, () => {}, (byte) => { if (byte !== null) errorText.push(byte & 0xff); });
        // Text in UTF-8, the messages in the page's language.
        m.ENV.LC_ALL = russian ? 'ru_RU.UTF-8' : 'C.UTF-8';
      },
    ],
  });
}

// Compiled as soon as the worker starts: the page keeps one worker ready
// for the next statements, so that a run does not wait for this.
const compiled = typeof WebAssembly !== 'object' ? null
  : WebAssembly.compile(Uint8Array.from(atob(TOLVEK_WASM), (c) => c.charCodeAt(0)));
if (compiled) compiled.catch(() => {});

// The run: every statement read, written into the module's files and
// converted, each outcome handed to the page as it comes.
async function convert(statements, russian) {
  try {
    const read = await readAll(statements);
    post(toPage.read({}));
    if (!compiled) {
      post(toPage.failed({ reason: protocol.failures.noWebAssembly, detail: '' }));
      return;
    }
    const errorText = [];
    let next = 0;
    const module = await start(await compiled, russian, (line, kind, reportPath, rows) => {
      const index = next < read.length ? read[next].index : -1;
      next++;
      let report = null;
      if (reportPath !== null) {
        const bytes = module.FS.readFile('/work/' + reportPath);
        const { count, cut } = linesOf(bytes, 5000);
        report = { name: reportPath, blob: new Blob([bytes], { type: 'text/plain' }), lines: count, cut,
                   shownLines: Math.min(count, 5000) };
      }
      post(toPage.outcome({ index, line, kind, report, rows }));
    }, errorText);
    const fs = module.FS;
    fs.mkdir('/work');
    fs.chdir('/work');
    for (const { path, bytes } of read) {
      const slash = path.lastIndexOf('/');
      if (slash > 0) fs.mkdirTree('/work/' + path.slice(0, slash));
      fs.writeFile('/work/' + path, bytes, { canOwn: true });
    }
    post(toPage.converting({}));
    if (read.length > 0) {
      try {
        module.callMain(['--', ...read.map(({ path }) => path)]);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) throw e;
      }
    }
    post(toPage.end({ error: new TextDecoder().decode(new Uint8Array(errorText)) }));
  } catch (error) {
    post(toPage.failed({ reason: protocol.failures.error, detail: String(error && error.message || error) }));
  }
}

// The statements come a few at a time; the run starts with the message
// that asks for it.
const given = [];
const receive = protocol.receiver('toConverter', {
  statements({ statements }) { given.push(...statements); },
  convert({ russian }) { return convert(given, russian); },
});
self.onmessage = ({ data }) => receive(data);
