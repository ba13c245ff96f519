// SPDX-License-Identifier: MIT
// The messages between the page and its workers (web/protocol.js) under
// Node's own test runner: the protocol's makers and receivers, its outcome
// kinds against the converter's, and both sides loaded as the page loads
// them, each worker driven through its runs with a stand-in for what it
// works with, every message it posts checked against the protocol and
// against the handlers the page has.
//   node --test tests/web/protocol_test.js
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const test = require('node:test');
const assert = require('node:assert');
const protocol = require('../../web/protocol.js');

const root = path.join(__dirname, '..', '..');
const source = (name) => fs.readFileSync(path.join(root, 'web', name), 'utf8');
const bytes = (text) => new Uint8Array(Buffer.from(text, 'utf8'));
const kindsOf = (channel) => Object.keys(protocol.channels[channel]).sort();

// The protocol as a side loads it, noting the channels it takes messages
// on and the kinds it has handlers for.
function noting() {
  const handled = {};
  const noted = { ...protocol,
    receiver(channel, handlers) {
      handled[channel] = Object.keys(handlers).sort();
      return protocol.receiver(channel, handlers);
    } };
  return { noted, handled };
}

// Scripts run in a context of their own, as the page runs them, with the
// protocol (as protocol.js puts it before them) and `globals`; gives what
// they posted and the handlers they have.
function load(names, globals) {
  const { noted, handled } = noting();
  const posted = [];
  const self = { postMessage: (message) => posted.push(message) };
  const context = vm.createContext({ self, protocol: noted, ...globals });
  for (const name of names) vm.runInContext(source(name), context, { filename: name });
  return { self, posted, handled };
}

test('a message of each kind is made with its fields, and refused without them', async (t) => {
  const toPage = protocol.makers('fromConverter');
  for (const [what, make, problem] of [
    ['all its fields', () => toPage.end({ error: '' }), null],
    ['none, as its kind has', () => toPage.read({}), null],
    ['one left out', () => toPage.failed({ reason: protocol.failures.error }), /failed has reason, not detail,reason/],
    ['one its kind lacks', () => toPage.end({ error: '', line: 'x' }), /end has error,line, not error/],
  ]) {
    await t.test(what, () => {
      if (problem) assert.throws(make, problem);
      else assert.strictEqual(protocol.problemOf('fromConverter', make()), '');
    });
  }
});

test('a receiver handles every kind of its channel and takes no other', async (t) => {
  const handlers = {};
  for (const kind of kindsOf('fromZip')) handlers[kind] = (message) => 'took ' + message.type;
  const receive = protocol.receiver('fromZip', handlers);
  await t.test('a kind of its channel', () => {
    assert.strictEqual(receive(protocol.makers('fromZip').zipped({ blob: null })), 'took zipped');
  });
  for (const [what, message, problem] of [
    ['a kind of another channel', { type: 'outcome', index: 0 }, /no kind outcome on fromZip/],
    ['a field too many', { type: 'zipped', blob: null, error: '' }, /zipped has blob,error, not blob/],
    ['no message', undefined, /not a message/],
  ]) {
    await t.test(what, () => assert.throws(() => receive(message), problem));
  }
  await t.test('a kind without its handler', () => {
    const { zipped } = handlers;
    assert.throws(() => protocol.receiver('fromZip', { zipped }), /fromZip has zipFailed,zipped, handled zipped/);
  });
});

test("the outcome kinds are the converter's, in its order", () => {
  // The converter's OutcomeKind, wherever under src/ it is declared.
  const declared = [];
  const look = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) look(file);
      else if (/\.h$/.test(entry.name)) {
        const found = fs.readFileSync(file, 'utf8').match(/enum class OutcomeKind[^{;]*\{([^}]*)\}/);
        if (found) declared.push(found[1]);
      }
    }
  };
  look(path.join(root, 'src'));
  assert.strictEqual(declared.length, 1, 'OutcomeKind is declared ' + declared.length + ' times');
  const kinds = declared[0].replace(/\/\/.*$/gm, '').split(',').map((kind) => kind.trim()).filter(Boolean);
  assert.deepStrictEqual(protocol.outcomeKinds, kinds);
});

// A stand-in for the module Emscripten makes (createTolvekM): its files in
// a map, and a main that converts each statement by `plan(path)`: its
// kind's number, its outcome line and whether its report is written and
// the run left rows. Standard error gets one line.
function standInModule(plan) {
  return async (options) => {
    const files = new Map();
    const FS = {
      init(stdin, stdout, stderr) { this.stderr = stderr; },
      mkdir() {}, chdir() {}, mkdirTree() {},
      writeFile(file, data) { files.set(file, data); },
      readFile(file) { return files.get(file); },
    };
    const module = { FS, ENV: {} };
    for (const step of options.preRun) step(module);
    module.callMain = (args) => {
      for (const file of args.slice(1)) {
        const { kind, line, report, rows } = plan(file);
        const reportPath = report ? file.replace(/\.htm$/, '.txt') : '';
        if (report) files.set('/work/' + reportPath, bytes('line 1\r\nline 2\r\n'));
        if (rows) options.statementConsole(bytes(file), bytes('rows\n'));
        options.statementOutcome(kind, bytes(line + '\n'), bytes(reportPath));
      }
      for (const byte of bytes('the end\n')) FS.stderr(byte);
      throw Object.assign(new Error('exit'), { name: 'ExitStatus' });
    };
    return module;
  };
}

const given = (name, text) => ({
  path: name,
  file: { arrayBuffer: () => (text === null ? Promise.reject(new Error('gone')) : Promise.resolve(bytes(text).buffer)) },
});

// The converter's worker over `statements`, as the page starts a run.
async function workerRun(statements, globals) {
  const worker = load(['layout.js', 'convert_worker.js'], {
    TOLVEK_WASM: '', atob, Blob, TextDecoder, WebAssembly: { compile: () => Promise.resolve({}) }, ...globals,
  });
  const toConverter = protocol.makers('toConverter');
  worker.self.onmessage({ data: toConverter.statements({ statements: statements.map((s, index) => ({ index, ...s })) }) });
  await worker.self.onmessage({ data: toConverter.convert({ russian: false }) });
  return worker;
}

// The page as it loads, on a stand-in for the browser in which every
// object has every property and call; gives the handlers it has.
function pageHandlers() {
  const anything = new Proxy(function () {}, {
    get(target, key) {
      if (key === Symbol.iterator) return function* () {};
      if (key === Symbol.toPrimitive) return () => '';
      return anything;
    },
    set: () => true,
    apply: () => anything,
    construct: () => anything,
  });
  const browser = {};
  for (const name of ['document', 'window', 'URL', 'Blob', 'Worker', 'CSSPageRule', 'TextDecoder', 'getComputedStyle']) {
    browser[name] = anything;
  }
  const page = load(['page.js'], { ...browser, navigator: { languages: ['en-US'] }, texts: require('../../web/texts.js'),
                                   ...require('../../web/given.js'), ...require('../../web/layout.js') });
  return page.handled;
}

test("every message the workers post is the protocol's, and the page handles it", async (t) => {
  const handled = pageHandlers();
  assert.deepStrictEqual(Object.keys(handled).sort(), ['fromConverter', 'fromZip']);
  const posted = { fromConverter: [], fromZip: [] };
  await t.test('a run: statements unreadable, done and refused', async () => {
    const worker = await workerRun([given('a.htm', 'A'), given('gone.htm', null), given('b.htm', 'B')], {
      createTolvekM: standInModule((file) => (file === 'a.htm'
        ? { kind: 0, line: 'a.htm: done', report: true, rows: false }
        : { kind: 1, line: 'b.htm: refused', report: false, rows: true })),
    });
    assert.deepStrictEqual(worker.handled, { toConverter: kindsOf('toConverter') });
    const outcomes = worker.posted.filter(({ type }) => type === 'outcome')
      .map(({ index, line, kind, report, rows }) => [index, line, kind, report && report.name, report && report.lines,
                                                      rows && rows.shown]);
    assert.deepStrictEqual(outcomes, [[0, 'a.htm: done', 'done', 'a.txt', 2, null],
                                      [2, 'b.htm: refused', 'refused', null, null, 'b.htm']]);
    assert.deepStrictEqual(worker.posted.map(({ type }) => type),
                           ['unreadable', 'read', 'converting', 'outcome', 'outcome', 'end']);
    posted.fromConverter.push(...worker.posted);
  });
  await t.test('a browser without WebAssembly', async () => {
    const worker = await workerRun([given('a.htm', 'A')], { WebAssembly: undefined, createTolvekM: null });
    assert.deepStrictEqual(worker.posted.map(({ type, reason }) => [type, reason]),
                           [['read', undefined], ['failed', protocol.failures.noWebAssembly]]);
    posted.fromConverter.push(...worker.posted);
  });
  await t.test('a module that fails to start', async () => {
    const worker = await workerRun([given('a.htm', 'A')], {
      createTolvekM: () => Promise.reject(new Error('no memory')),
    });
    assert.deepStrictEqual(worker.posted.map(({ type, detail }) => [type, detail]),
                           [['read', undefined], ['failed', 'no memory']]);
    posted.fromConverter.push(...worker.posted);
  });
  await t.test(".zip's worker: a .zip made, and one that fails", async () => {
    // No member: the .zip is its end record alone.
    const empty = new Uint8Array(22);
    empty.set([0x50, 0x4b, 0x05, 0x06]);
    for (const [zipSync, type] of [[() => empty, 'zipped'], [() => { throw new Error('full'); }, 'zipFailed']]) {
      const worker = load(['zip_worker.js'], { Blob, fflate: { zipSync } });
      assert.deepStrictEqual(worker.handled, { toZip: kindsOf('toZip') });
      await worker.self.onmessage({ data: protocol.makers('toZip').zip({ reports: [] }) });
      assert.deepStrictEqual(worker.posted.map((message) => message.type), [type]);
      posted.fromZip.push(...worker.posted);
    }
  });
  for (const [channel, messages] of Object.entries(posted)) {
    await t.test('from the workers on ' + channel + ': each kind posted, each defined and handled', () => {
      for (const message of messages) assert.strictEqual(protocol.problemOf(channel, message), '');
      const kinds = [...new Set(messages.map(({ type }) => type))].sort();
      assert.deepStrictEqual(kinds, kindsOf(channel));
      assert.deepStrictEqual(handled[channel], kinds);
    });
  }
});

test("no side names a message's kind but through the protocol", async (t) => {
  const kinds = new Set(Object.values(protocol.channels).flatMap((channel) => Object.keys(channel)));
  for (const name of ['page.js', 'convert_worker.js', 'zip_worker.js']) {
    await t.test(name, () => {
      const literals = [...source(name).matchAll(/'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`/g)]
        .map((found) => found[1] ?? found[2] ?? found[3]);
      assert.deepStrictEqual(literals.filter((literal) => kinds.has(literal)), []);
    });
  }
});
