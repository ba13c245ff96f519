// SPDX-License-Identifier: MIT
// tolvek_m.html in Debian's Chromium, headless, driven by playwright-core:
// opened from file:// with every request but file:, data: and blob: ones
// aborted, given statements only as a user gives them (its buttons' file
// chooser, a folder pick, drops on the window), its reports saved and
// compared byte for byte with those of the native binary, its prints made
// into PDFs and their pages counted. Cases whose words matter run in English
// and in Russian, each a test of Node's own test runner; screenshots, saved
// reports, the PDFs and the measured stalls stay in the output folder.
//   node page_test.js --page HTML --examples DIR --modules NODE_MODULES
//                     --out FOLDER --version V [--chromium PATH]
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const nodeTest = require('node:test');
const protocol = require('../../web/protocol.js');
const texts = require('../../web/texts.js');
const statements = require('./statements.js');
const zipEntries = require('./zip_entries.js');

const options = { chromium: '/usr/bin/chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const { chromium } = require(path.resolve(options.modules, 'playwright-core'));

fs.rmSync(options.out, { recursive: true, force: true });
fs.mkdirSync(options.out, { recursive: true });
const made = statements(options.examples);
const { expected, statement } = made;
const decode1251 = (bytes) => new TextDecoder('windows-1251').decode(bytes);

const allowed = (url) => /^(file|data|blob):/.test(url);

// The page, or a copy of it changed by `edit` (a policy, a fault).
function pageFile(edit) {
  if (!edit) return path.resolve(options.page);
  const copy = path.resolve(options.out, 'edited-' + Math.random().toString(36).slice(2) + '.html');
  const text = fs.readFileSync(options.page, 'utf8');
  const edited = edit(text);
  assert.notStrictEqual(edited, text, 'the edit changed nothing');
  fs.writeFileSync(copy, edited);
  return copy;
}

async function openPage(browser, locale, file) {
  const context = await browser.newContext({ acceptDownloads: true, locale });
  const requests = [];
  const errors = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (allowed(url)) return route.continue();
    requests.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on('request', (request) => { if (!allowed(request.url())) requests.push(request.url()); });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto('file://' + file);
  return { context, page, requests, errors };
}

// The page's texts in its language.
const say = (page) => {
  const ru = page.locale === 'ru';
  const t = {};
  for (const [key, text] of Object.entries(texts)) t[key] = ru ? text.ru : text.en;
  return t;
};

// Waits for the run the page was given to end (the summary in place of the
// progress); gives its outcome lines.
async function outcomes(page) {
  await page.waitForFunction(() => {
    const status = document.getElementById('status').textContent;
    return status !== '' && !status.endsWith('…');
  });
  return page.$$eval('#outcomes li .line', (items) => items.map((item) => item.textContent));
}

// Files written into a fresh folder of the output folder; their paths.
function write(files) {
  const folder = fs.mkdtempSync(path.join(options.out, 'given-'));
  return files.map(([name, bytes]) => {
    const file = path.join(folder, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    return file;
  });
}

// Gives the page files as a user does: its button, the file chooser.
async function choose(page, paths, label) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByText(label || say(page).pickLabel, { exact: true }).click(),
  ]);
  await chooser.setFiles(paths);
}

async function give(page, files) {
  await choose(page, write(files));
  return outcomes(page);
}

// Drops files made in the page on `target` (the page's own drop carries
// files, not folders: a folder takes a real drag).
async function drop(page, target, files) {
  const dataTransfer = await page.evaluateHandle((given) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of given) transfer.items.add(new File([new Uint8Array(bytes)], name));
    return transfer;
  }, files.map(([name, bytes]) => [name, [...bytes]]));
  await page.dispatchEvent(target, 'dragenter', { dataTransfer });
  await page.dispatchEvent(target, 'dragover', { dataTransfer });
  await page.dispatchEvent(target, 'drop', { dataTransfer });
}

async function saved(page, buttonName) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: buttonName, exact: true }).click(),
  ]);
  const file = path.join(options.out, download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

const shot = (page, name) =>
  page.screenshot({ path: path.join(options.out, name + '-' + page.locale + '.png'), fullPage: true });

// The page printed as Chromium prints it to a PDF, on the sheet its @page
// rule sets, kept in the output folder: its pages' sizes in points, [width,
// height] each, read from the file's page objects and checked against its
// page tree's count.
async function printedPages(page, name) {
  const pdf = await page.pdf({ preferCSSPageSize: true });
  fs.writeFileSync(path.join(options.out, name + '-' + page.locale + '.pdf'), pdf);
  const objects = pdf.toString('latin1').split(/\bendobj\b/);
  const pages = objects.filter((object) => /\/Type\s*\/Page(?![A-Za-z])/.test(object));
  const counts = objects.filter((object) => /\/Type\s*\/Pages\b/.test(object))
    .map((object) => Number((object.match(/\/Count\s+(\d+)/) || [0, 0])[1]));
  assert.strictEqual(Math.max(0, ...counts), pages.length, 'the page tree counts other pages than it holds');
  return pages.map((object) => {
    const box = object.match(/\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/);
    assert.ok(box, 'a page has no /MediaBox');
    return [Number(box[3]) - Number(box[1]), Number(box[4]) - Number(box[2])];
  });
}
const a4 = { portrait: [595.3, 841.9], landscape: [841.9, 595.3] };
const isA4 = (size, orientation) => size.every((side, i) => Math.abs(side - a4[orientation][i]) < 2);

// window.print counted, not run: headless Chromium prints nothing, and a
// print under way would hold page.pdf() off.
const catchPrint = (page) => page.evaluate(() => {
  window.printCalls = 0;
  window.print = () => { window.printCalls++; };
});
const printCalls = (page) => page.evaluate(() => window.printCalls);

// The window as large as an A4 sheet's printable area (10 mm margins), in
// print media: the page laid out as on paper, for its measures and a
// picture of the sheet.
async function asOnPaper(page, orientation) {
  const px = (mm) => Math.floor(mm * 96 / 25.4);
  const [width, height] = orientation === 'portrait' ? [190, 277] : [277, 190];
  await page.setViewportSize({ width: px(width), height: px(height) });
  await page.emulateMedia({ media: 'print' });
  await page.evaluate(() => window.scrollTo(0, 0));
  return { width: px(width), height: px(height) };
}

// The longest the page's main thread went without running a timer, while
// `during` runs: a 10 ms timer and the browser's long tasks, both.
async function longestStall(page, during) {
  await page.evaluate(() => {
    window.stallProbe = { longest: 0, longTask: 0, running: true };
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      window.stallProbe.longest = Math.max(window.stallProbe.longest, now - last);
      last = now;
      if (window.stallProbe.running) setTimeout(tick, 10);
    };
    setTimeout(tick, 10);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.stallProbe.longTask = Math.max(window.stallProbe.longTask, entry.duration);
      }
    }).observe({ type: 'longtask', buffered: false });
  });
  await during();
  return page.evaluate(() => {
    window.stallProbe.running = false;
    return { timer: window.stallProbe.longest, longTask: window.stallProbe.longTask };
  });
}
const measurements = [];

// One browser for every case, each case in a context of its own.
let browser = null;
nodeTest.before(async () => {
  browser = await chromium.launch({ executablePath: options.chromium });
});
nodeTest.after(async () => {
  if (browser) await browser.close();
  fs.writeFileSync(path.join(options.out, 'measurements.txt'), measurements.join('\n') + '\n');
  for (const line of measurements) console.log('measured: ' + line);
});

// A case, once in each locale: its name, the locales, body(page, t) with
// the page's texts, and how the page is changed for it, if it is. The page
// has its version, asks for nothing but file:, data: and blob:, and has
// no error when the body is done.
function test(name, locales, body, edit) {
  for (const locale of locales) {
    nodeTest(name + ' (' + locale + ')', async () => {
      const { context, page, requests, errors } = await openPage(browser, locale, pageFile(edit));
      page.locale = locale.slice(0, 2);
      try {
        assert.strictEqual((await page.textContent('#version')).trim(), options.version);
        await body(page, say(page));
        assert.deepStrictEqual(requests, [], 'requests for other than file:, data: or blob:');
        assert.deepStrictEqual(errors, [], 'errors on the page');
      } catch (error) {
        await shot(page, 'failed').catch(() => {});
        throw error;
      } finally {
        await context.close();
      }
    });
  }
}
const both = ['en-US', 'ru-RU'];
const english = ['en-US'];

nodeTest('the page file: its policy, no test hook, @page, <noscript>, its texts, its picker', pageChecks);

test('the example statement gives the expected report, saved byte for byte', english, async (page) => {
  assert.deepStrictEqual(await give(page, [['statement.htm', statement]]), ['statement.htm: done']);
  const report = await saved(page, 'Save: statement.txt');
  assert.strictEqual(report.name, 'statement.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
  // Looked at: decoded from Windows-1251, in a monospaced font.
  await page.getByRole('button', { name: 'View: statement.txt', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('report').textContent !== '');
  assert.strictEqual(await page.textContent('#report'), decode1251(expected));
  assert.match(await page.$eval('#report', (e) => getComputedStyle(e).fontFamily), /mono/i);
  assert.ok(await page.isHidden('#report-rest'), 'a short report says it is cut');
  await shot(page, 'example');
  // Printed: the report alone.
  await page.getByRole('button', { name: 'Print: statement.txt', exact: true }).click();
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => document.body.innerText);
  assert.ok(printed.includes('Приложение') && !printed.includes('statement.htm: done'), printed);
  assert.ok(await page.isHidden('#results'), 'the results print with the report');
  await shot(page, 'example-printed');
});

test("Print: the example's report on one A4 sheet, portrait, each line whole on its row", english, async (page, t) => {
  await give(page, [['statement.htm', statement]]);
  await catchPrint(page);
  await page.getByRole('button', { name: t.print + ': statement.txt', exact: true }).click();
  await page.waitForFunction(() => window.printCalls > 0);
  assert.strictEqual(await printCalls(page), 1);
  const sheets = await printedPages(page, 'print-example');
  assert.strictEqual(sheets.length, 1, 'sheets: ' + JSON.stringify(sheets));
  assert.ok(isA4(sheets[0], 'portrait'), 'the sheet is ' + sheets[0]);
  // On the sheet's printable area: 71 rows, one a line (a line too wide
  // would wrap), that end above its foot.
  const area = await asOnPaper(page, 'portrait');
  const laid = await page.$eval('#report', (pre) => ({
    height: pre.getBoundingClientRect().height, bottom: pre.getBoundingClientRect().bottom,
    line: parseFloat(getComputedStyle(pre).lineHeight), size: parseFloat(getComputedStyle(pre).fontSize) }));
  const lines = decode1251(expected).split('\n').length - 1;
  assert.strictEqual(Math.round(laid.height / laid.line), lines, JSON.stringify(laid));
  assert.ok(laid.bottom <= area.height, JSON.stringify(laid));
  // Larger than the 8.5 pt of a landscape sheet that takes two.
  assert.ok(laid.size * 0.75 > 8, 'the font is ' + laid.size * 0.75 + ' pt');
  await page.screenshot({ path: path.join(options.out, 'print-preview-example-' + page.locale + '.png') });
});

// The refusal as the converter words it: both telephone labels, shown on
// the outcome's line while the screen stays folded.
const refusedLine = (page, name) => name + ': ' + (page.locale === 'ru'
  ? 'не преобразована: разные номера телефона: в шапке 3452 41-27-93, в ведомости 3452 41-27-39' +
    ' — сохраните выписку заново со страницы оператора'
  : 'refused: the telephone numbers differ: 3452 41-27-93 in the head, 3452 41-27-39 in the call sheet');

test('a refused statement: both numbers on its line, its screen folded under it, no report', both, async (page, t) => {
  assert.deepStrictEqual(await give(page, [['mismatch.htm', made.mismatch()]]), [refusedLine(page, 'mismatch.htm')]);
  const item = page.locator('#outcomes li', { hasText: 'mismatch.htm' });
  assert.strictEqual(await item.getAttribute('class'), 'stopped');
  assert.strictEqual(await item.locator('button').count(), 0, 'a refused statement has actions');
  assert.ok(!(await item.locator('details').evaluate((d) => d.open)), 'the screen is not folded');
  assert.ok(await item.locator('.screen').isHidden(), 'the folded screen is shown');
  const shown = await item.innerText();
  for (const number of ['3452 41-27-93', '3452 41-27-39']) assert.ok(shown.includes(number), shown);
  // In a narrow window the line takes rows, each from the line's own start,
  // none wider than the window.
  await page.setViewportSize({ width: 640, height: 720 });
  const rowsOfLine = await item.locator('.line').evaluate((line) =>
    [...line.getClientRects()].map((row) => [Math.round(row.left), Math.round(row.right)]));
  assert.ok(rowsOfLine.length > 1 && rowsOfLine.every(([left, right]) => left === rowsOfLine[0][0] && right <= 640),
            JSON.stringify(rowsOfLine));
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
            'the page is wider than its window');
  await page.setViewportSize({ width: 1280, height: 720 });
  // The fold says whose screen it holds.
  assert.strictEqual(await item.locator('summary').textContent(),
                     page.locale === 'ru' ? 'Что показала программа' : 'What the converter showed');
  await item.getByText(t.converterScreen, { exact: true }).click();
  const screen = await page.textContent('.screen[data-statement="mismatch.htm"]');
  const rows = screen.split('\n');
  assert.strictEqual(rows.length, 25);
  for (const row of rows) assert.strictEqual([...row].length, 80);
  assert.ok(rows.some((row) => row.startsWith('НОМЕРА ТЛФ НЕ СОВПАДАЮТ')), screen);
  assert.strictEqual(await page.textContent('#status'), t.summary(0, 1));
  await shot(page, 'mismatch');
});

test('two statements whose reports would be one file are both refused', english, async (page) => {
  // Names that differ in letter case, and a page saved as .htm and as .html.
  for (const [one, other] of [['a.htm', 'a.HTM'], ['a.htm', 'a.html'], ['b.HTM', 'b.html']]) {
    const lines = await give(page, [[one, statement], [other, statement]]);
    assert.deepStrictEqual(lines, [
      one + ': not converted: its report would overwrite the report of ' + other,
      other + ': not converted: its report would overwrite the report of ' + one,
    ]);
    assert.strictEqual(await page.locator('#outcomes button').count(), 0, 'a report was offered');
  }
});

// Reports offered only for done, whatever else happened beside them.
test('only the reports of statements done are offered and zipped', both, async (page, t) => {
  const given = [
    ['done.htm', statement], ['mismatch.htm', made.mismatch()], ['empty.htm', Buffer.alloc(0)],
    ['nohead.htm', made.withoutHead()], ['utf8.htm', Buffer.from('Телефон:\r\n', 'utf8')],
    ['notes.txt', Buffer.from('not a statement')],
  ];
  const lines = await give(page, given);
  assert.strictEqual(lines.length, given.length, lines.join('\n'));
  for (const [name] of given) assert.ok(lines.some((line) => line.startsWith(name + ': ')), name + ' not named');
  assert.strictEqual(lines[4], 'notes.txt: ' + t.skipped);
  const kinds = await page.$$eval('#outcomes li', (items) => items.map((item) => item.className));
  assert.deepStrictEqual(kinds, ['stopped', 'skipped', 'skipped', 'skipped', 'page', 'done']);
  const actions = await page.$$eval('#outcomes li', (items) => items.map((item) => item.querySelectorAll('button').length));
  assert.deepStrictEqual(actions, [0, 0, 0, 0, 0, 3]);
  assert.strictEqual(await page.textContent('#status'), t.summary(1, 6));
  const zip = await saved(page, t.saveZip);
  assert.deepStrictEqual(zipEntries(zip.bytes).map(({ name }) => name), ['done.txt']);
  await shot(page, 'partial');
});

// Checked before it is converted: the converter writes no report of it.
test('a statement cut short is not done: named, no report offered, listed among those not done', both, async (page, t) => {
  const cut = 'cut.htm: ' + (page.locale === 'ru'
    ? 'не преобразована: выписка обрезана (её последняя строка оборвана) — сохраните выписку заново со страницы оператора'
    : "not converted: the statement is cut short (its last line breaks off): save it again from the operator's page");
  const done = 'a.htm: ' + (page.locale === 'ru' ? 'преобразована' : 'done');
  assert.deepStrictEqual(await give(page, [['a.htm', statement], ['cut.htm', made.cutShort()]]), [cut, done]);
  const item = page.locator('#outcomes li', { hasText: 'cut.htm' });
  assert.notStrictEqual(await item.getAttribute('class'), 'done');
  assert.strictEqual(await item.locator('button').count(), 0, 'the report of a statement cut short is offered');
  assert.strictEqual(await page.textContent('#status'), t.summary(1, 2));
  await page.getByLabel(t.onlyNotDone(1), { exact: true }).check();
  assert.deepStrictEqual(await page.$$eval('#outcomes li', (items) => items
    .filter((li) => li.getClientRects().length > 0).map((li) => li.querySelector('.line').textContent)), [cut]);
  const zip = await saved(page, t.saveZip);
  assert.deepStrictEqual(zipEntries(zip.bytes).map(({ name }) => name), ['a.txt']);
  await shot(page, 'cut-short');
});

test('the .zip: each report byte for byte, names unique in any letter case and in UTF-8', english, async (page, t) => {
  assert.deepStrictEqual(
    await give(page, [['Иванов.htm', statement], ['a.htm', statement], ['A.htm', statement]]),
    ['Иванов.htm: done', 'a.htm: done', 'A.htm: done']);
  const zip = await saved(page, t.saveZip);
  const entries = zipEntries(zip.bytes);
  assert.deepStrictEqual(entries.map(({ name }) => name), ['Иванов.txt', 'a.txt', 'A (2).txt']);
  for (const entry of entries) {
    assert.ok(entry.localFlags & 0x800 && entry.centralFlags & 0x800, entry.name + ': flag bit 11 not set');
    assert.ok(entry.data.equals(expected), entry.name + ' differs');
  }
});

test('a chosen folder gives its top-level statements, .htm and .html, and reads nothing below', english, async (page, t) => {
  const [top, , , , below] = write([['march/a.htm', statement], ['march/notes.txt', 'x'],
                                    ['march/b.HTM', made.mismatch()], ['march/c.html', statement],
                                    ['march/old/d.htm', statement]]);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByText(t.pickFolderLabel, { exact: true }).click(),
  ]);
  await chooser.setFiles(path.dirname(top));
  // A file the page read would now fail to read: the one below is gone.
  fs.unlinkSync(below);
  // Each line names its statement alone: no other of the run has its name.
  assert.deepStrictEqual(await outcomes(page), [refusedLine(page, 'b.HTM'), 'a.htm: done', 'c.html: done']);
  for (const name of ['a.txt', 'c.txt']) {
    const report = await saved(page, 'Save: march/' + name);
    assert.strictEqual(report.name, name);
    assert.ok(report.bytes.equals(expected), name + ' differs from examples/expected.txt');
  }
});

test('a drop anywhere on the window is taken; two dropped files of one name both converted', english, async (page) => {
  await drop(page, 'header', [['a.htm', statement], ['a.htm', made.mismatch()]]);
  assert.deepStrictEqual(await outcomes(page), [refusedLine(page, '2/a.htm'), 'a.htm: done']);
  const report = await saved(page, 'Save: a.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
});

test('new statements clear the report looked at, so that it cannot be printed', english, async (page) => {
  await give(page, [['first.htm', statement]]);
  await page.getByRole('button', { name: 'View: first.txt', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('report').textContent !== '');
  await choose(page, write([['second.htm', made.mismatch()]]));
  // At once, before the run ends.
  assert.deepStrictEqual(await page.evaluate(() => [document.getElementById('viewer').hidden,
    document.getElementById('report').textContent, document.querySelectorAll('#outcomes button').length]),
  [true, '', 0]);
  await outcomes(page);
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => document.body.innerText);
  assert.ok(!printed.includes('Приложение'), 'the last report still prints');
  assert.ok(printed.includes('second.htm'), 'the print has not the results');
  await shot(page, 'print-after-new');
});

test('a long report: View starts at its top with its first 5,000 lines, the rest in Save', both, async (page, t) => {
  const long = made.sized(2 * 1024 * 1024);
  await give(page, [['long.htm', long], ['short.htm', statement]]);
  await page.getByRole('button', { name: t.view + ': long.txt', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('report').textContent !== '');
  const shown = (await page.textContent('#report')).split('\n');
  assert.strictEqual(shown.length, 5001, 'lines shown');
  const report = await saved(page, t.save + ': long.txt');
  const all = decode1251(report.bytes).split('\n').length - 1;
  assert.ok(all > 5000, 'the long report has ' + all + ' lines');
  assert.strictEqual((await page.textContent('#report-rest')).trim(), t.reportRest(5000, all));
  // Looked at down to its end, then another: it starts at its top.
  await page.$eval('#report', (pre) => { pre.scrollTop = pre.scrollHeight; });
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  await page.getByRole('button', { name: t.view + ': short.txt', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('viewer-title').textContent.endsWith('short.txt'));
  const { scrollTop, top } = await page.$eval('#report', (pre) => ({
    scrollTop: pre.scrollTop, top: document.getElementById('viewer').getBoundingClientRect().top }));
  assert.strictEqual(scrollTop, 0);
  assert.ok(top >= 0 && top < 100, 'the viewer is not at the window\'s top: ' + top);
  await shot(page, 'long-report');
});

test('Print of a report longer than the page holds: said first, then what was said printed', both, async (page, t) => {
  await give(page, [['long.htm', made.sized(2 * 1024 * 1024)]]);
  const all = decode1251((await saved(page, t.save + ': long.txt')).bytes).split('\n').length - 1;
  assert.ok(all > 5000, 'the long report has ' + all + ' lines');
  await catchPrint(page);
  const printButton = page.getByRole('button', { name: t.print + ': long.txt', exact: true });
  const asked = page.locator('#print-cut');
  // Not printed on the clerk's no.
  await printButton.click();
  await asked.waitFor();
  await page.screenshot({ path: path.join(options.out, 'print-asked-' + page.locale + '.png') });
  const said = await page.textContent('#print-cut-text');
  await page.getByRole('button', { name: t.dontPrint, exact: true }).click();
  assert.ok(await asked.isHidden(), 'the question stays');
  assert.strictEqual(await printCalls(page), 0);
  // Printed on the yes: the sheets said, the note on the first above the
  // report's first line.
  await printButton.click();
  await asked.waitFor();
  await page.getByRole('button', { name: t.printFirst(5000), exact: true }).click();
  assert.ok(await asked.isHidden(), 'the question stays');
  assert.strictEqual(await printCalls(page), 1);
  const sheets = await printedPages(page, 'print-long');
  assert.strictEqual(said, t.printCut('long.txt', 5000, all, sheets.length));
  assert.ok(sheets.length > 1 && sheets.every((sheet) => isA4(sheet, 'portrait')), JSON.stringify(sheets));
  await asOnPaper(page, 'portrait');
  const note = await page.$eval('#report-rest', (rest) => ({
    text: rest.textContent, shown: rest.getClientRects().length > 0,
    above: rest.getBoundingClientRect().bottom <= document.getElementById('report').getBoundingClientRect().top }));
  assert.deepStrictEqual(note, { text: t.reportRest(5000, all), shown: true, above: true });
  await page.screenshot({ path: path.join(options.out, 'print-preview-long-' + page.locale + '.png') });
});

test('the statements not done: listed first, and shown alone at a click', both, async (page, t) => {
  const done = page.locale === 'ru' ? 'преобразована' : 'done';
  const lines = await give(page, [['a.htm', statement], ['mismatch.htm', made.mismatch()], ['b.htm', statement],
                                  ['empty.htm', Buffer.alloc(0)], ['notes.txt', 'not a statement']]);
  assert.deepStrictEqual(lines.map((line) => line.slice(0, line.indexOf(': '))),
                         ['mismatch.htm', 'empty.htm', 'notes.txt', 'a.htm', 'b.htm']);
  assert.deepStrictEqual(lines.slice(3), ['a.htm: ' + done, 'b.htm: ' + done]);
  const shownLines = () => page.$$eval('#outcomes li', (items) => items.filter((item) => item.getClientRects().length > 0)
    .map((item) => item.querySelector('.line').textContent));
  const onlyNotDone = page.getByLabel(t.onlyNotDone(3), { exact: true });
  assert.ok(!(await onlyNotDone.isChecked()), 'the statements done start hidden');
  await onlyNotDone.check();
  assert.deepStrictEqual(await shownLines(), lines.slice(0, 3));
  assert.strictEqual(await page.textContent('#status'), t.summary(2, 5));
  await shot(page, 'not-done-only');
  await onlyNotDone.uncheck();
  assert.deepStrictEqual(await shownLines(), lines);
  // Every statement done: nothing to choose; the next run shows all.
  await onlyNotDone.check();
  assert.deepStrictEqual(await give(page, [['c.htm', statement]]), ['c.htm: ' + done]);
  assert.deepStrictEqual(await shownLines(), ['c.htm: ' + done]);
  assert.ok(await page.isHidden('#only-not-done-label'), 'a run with every statement done offers to hide them');
});

test('a 20 MB statement never stalls the page more than 100 ms; progress counts', english, async (page, t) => {
  const big = made.sized(20 * 1024 * 1024);
  const files = write([['big.htm', big], ['one.htm', statement], ['two.htm', statement]]);
  const seen = [];
  await page.exposeFunction('noteStatus', (text) => seen.push(text));
  await page.evaluate(() => new MutationObserver(() => window.noteStatus(document.getElementById('status').textContent))
    .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true }));
  const stall = await longestStall(page, async () => {
    await choose(page, files);
    assert.deepStrictEqual(await outcomes(page), ['big.htm: done', 'one.htm: done', 'two.htm: done']);
    await page.getByRole('button', { name: 'View: big.txt', exact: true }).click();
    await page.waitForFunction(() => document.getElementById('report').textContent !== '');
    await saved(page, t.saveZip);
  });
  measurements.push('20 MB run, View and .zip: longest timer gap ' + stall.timer.toFixed(1) +
                    ' ms, longest long task ' + stall.longTask.toFixed(1) + ' ms');
  assert.ok(stall.timer <= 100 && stall.longTask <= 100, JSON.stringify(stall));
  assert.ok(seen.includes(t.progress(0, 3)) && seen.includes(t.progress(1, 3)), seen.join(' | '));
});

// Put into the page before its own scripts: what the converter's worker
// says after its first outcome (a message of kind `outcome`) waits until
// window.letWorkerOn() is called, which gives how many messages waited, so
// that a run is surely under way, its second statement in hand, however
// fast the converter is.
function holdWorkerAfterFirstOutcome(outcome) {
  const RealWorker = window.Worker;
  const held = [];
  let outcomesSeen = 0;
  let holding = true;
  window.letWorkerOn = () => {
    holding = false;
    const waited = held.splice(0);
    for (const deliver of waited) deliver();
    return waited.length;
  };
  window.Worker = class extends RealWorker {
    set onmessage(handler) {
      super.onmessage = (event) => {
        if (holding && outcomesSeen > 0) {
          held.push(() => handler.call(this, event));
          return;
        }
        if (event.data && event.data.type === outcome) outcomesSeen++;
        handler.call(this, event);
      };
    }
  };
}
const outcomeKind = 'outcome';
assert.ok(Object.hasOwn(protocol.channels.fromConverter, outcomeKind), 'the worker posts no ' + outcomeKind);

test('Cancel stops after the statement in hand; the rest named, the reports done kept', both, async (page, t) => {
  await page.addInitScript(holdWorkerAfterFirstOutcome, outcomeKind);
  await page.reload();
  const names = ['s1.htm', 's2.htm', 's3.htm', 's4.htm', 's5.htm', 's6.htm', 's7.htm', 's8.htm'];
  await choose(page, write(names.map((name) => [name, statement])));
  await page.waitForSelector('#outcomes li');
  await page.getByRole('button', { name: t.cancel, exact: true }).click();
  assert.strictEqual(await page.textContent('#status'), t.cancelling);
  // The run's end at least waited: the click came while it was held.
  assert.ok(await page.evaluate(() => window.letWorkerOn()) > 0, 'nothing waited for the click');
  // The first statement done, the one in hand finished, the rest named
  // first as not done.
  const done = page.locale === 'ru' ? 'преобразована' : 'done';
  assert.deepStrictEqual(await outcomes(page), [
    ...names.slice(2).map((name) => name + ': ' + t.notConverted + t.cancelled),
    's1.htm: ' + done, 's2.htm: ' + done]);
  assert.strictEqual(await page.textContent('#status'), t.summary(2, names.length));
  assert.ok(await page.isHidden('#cancel'));
  const report = await saved(page, t.save + ': s2.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
  await shot(page, 'cancelled');
});

test('a file that cannot be read is named, the others converted, the page ready', both, async (page, t) => {
  // Gone once chosen, and read after a first batch of files long enough to
  // read that it is surely gone by then: a large statement saved as UTF-8,
  // which the converter refuses at its first bytes, and fifteen others.
  const large = Buffer.alloc(64 * 1024 * 1024, 'Телефон: ');
  const given = [['large.htm', large]];
  for (let i = 1; i < 16; i++) given.push(['s' + String(i).padStart(2, '0') + '.htm', statement]);
  given.push(['gone.htm', statement]);
  const paths = write(given);
  const gone = paths[paths.length - 1];
  await choose(page, paths);
  fs.unlinkSync(gone);
  const lines = await outcomes(page);
  fs.unlinkSync(paths[0]);
  assert.strictEqual(lines.length, given.length, lines.join('\n'));
  assert.ok(lines[0].startsWith('large.htm: ' + t.notConverted), lines[0]);
  assert.strictEqual(lines[1], 'gone.htm: ' + t.notConverted + t.unreadable);
  const done = page.locale === 'ru' ? 'преобразована' : 'done';
  assert.deepStrictEqual(lines.slice(2), given.slice(1, 16).map(([name]) => name + ': ' + done));
  assert.strictEqual(await page.textContent('#status'), t.summary(15, 17));
  // Ready again.
  fs.writeFileSync(gone, statement);
  await choose(page, [gone]);
  assert.deepStrictEqual(await outcomes(page), ['gone.htm: ' + done]);
});

// The page copies: WebAssembly or the converter's worker refused by the
// page's policy; a converter whose file system fails once a report is put
// in place.
const noWasm = (html) => html.replace(" 'wasm-unsafe-eval'", '');
const noWorker = (html) => html.replace(' worker-src blob:;', '');
const failingRename = (html) => html.replace('FS.rename(oldpath,newpath);return 0',
  'if(FS.renamed){throw new Error("a fault made by the test")}FS.renamed=1;FS.rename(oldpath,newpath);return 0');

for (const [what, edit, problem] of [
  ['WebAssembly', noWasm, (t, text) => text.startsWith(t.failed('').split(':')[0] + ':')],
  ["the converter's worker", noWorker, (t, text) => text === t.failed(t.workerBlocked)],
]) {
  test(what + ' refused by the policy: said in words, every statement named, ready again', both, async (page, t) => {
    const files = write([['a.htm', statement], ['b.htm', statement]]);
    await choose(page, files);
    const lines = await outcomes(page);
    assert.deepStrictEqual(lines, ['a.htm: ' + t.notConverted + t.converterStopped,
                                   'b.htm: ' + t.notConverted + t.converterStopped]);
    const text = await page.textContent('#problem');
    assert.ok(problem(t, text), text);
    assert.ok(await page.isHidden('#cancel'));
    assert.strictEqual(await page.textContent('#status'), t.summary(0, 2));
    await shot(page, 'refused-' + edit.name);
    // Ready again: the same files chosen again are a new run (the chooser
    // gives no change for the files it already holds).
    await page.evaluate(() => document.getElementById('status').replaceChildren());
    await choose(page, files);
    assert.deepStrictEqual(await outcomes(page), lines);
  }, edit);
}

test('a converter that fails mid-run: said in words, the reports done kept, none half-made', english, async (page, t) => {
  const lines = await give(page, [['a.htm', statement], ['b.htm', statement], ['c.htm', statement]]);
  assert.deepStrictEqual(lines, ['b.htm: ' + t.notConverted + t.converterStopped,
                                 'c.htm: ' + t.notConverted + t.converterStopped, 'a.htm: done']);
  assert.ok((await page.textContent('#problem')).includes('a fault made by the test'));
  const offered = await page.$$eval('#outcomes button', (buttons) => buttons.map((b) => b.getAttribute('aria-label')));
  assert.deepStrictEqual(offered, ['View: a.txt', 'Print: a.txt', 'Save: a.txt']);
}, failingRename);

test('a hundred outcomes: a summary, a mark each, screens folded, the page short', both, async (page, t) => {
  const given = [];
  for (let i = 0; i < 100; i++) {
    given.push([String(i).padStart(3, '0') + '.htm', i % 5 === 0 ? statement : made.mismatch()]);
  }
  const lines = await give(page, given);
  assert.strictEqual(lines.length, 100);
  assert.strictEqual(await page.textContent('#status'), t.summary(20, 100));
  assert.strictEqual(await page.locator('#outcomes details[open]').count(), 0);
  assert.strictEqual(await page.locator('#outcomes li.stopped details').count(), 80);
  const marks = await page.$$eval('#outcomes li', (items) => [...new Set(items.map((item) =>
    item.className + ' ' + item.querySelector('.mark').textContent + ' ' + getComputedStyle(item).borderLeftColor))]);
  assert.strictEqual(marks.length, 2, marks.join('\n'));
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  assert.ok(height < 100 * 40, 'the page is ' + height + ' px tall');
  const zipTop = await page.$eval('#save-zip', (b) => b.getBoundingClientRect().top);
  assert.ok(zipTop < 720, 'the .zip button is ' + zipTop + ' px down');
  const words = await page.evaluate(() => document.body.innerText);
  for (const gone of ['код завершения', 'exit status', 'Экран прогона', 'Screen of the run']) {
    assert.ok(!words.includes(gone), gone);
  }
  await shot(page, 'hundred');
});

test("the page's own buttons in its language over hidden file inputs", both, async (page, t) => {
  for (const [id, label] of [['pick', t.pickLabel], ['pick-folder', t.pickFolderLabel]]) {
    const width = await page.$eval('#' + id, (input) => input.getBoundingClientRect().width);
    assert.ok(width <= 1, '#' + id + ' shows the browser\'s own button: ' + width + ' px');
    assert.ok(await page.getByText(label, { exact: true }).isVisible(), label);
  }
  assert.strictEqual(await page.textContent('#drop-title'), t.dropTitle);
  assert.strictEqual(await page.getAttribute('html', 'lang'), page.locale);
  await shot(page, 'start');
});

// What the page's file holds and lacks.
function pageChecks() {
  const html = fs.readFileSync(options.page, 'utf8');
  const policy = html.match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];
  const directives = new Map(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  assert.ok(!directives.get('script-src').includes("'unsafe-inline'"), policy);
  assert.ok(directives.get('script-src').some((source) => source.startsWith("'sha256-")), policy);
  assert.deepStrictEqual(directives.get('base-uri'), ["'none'"]);
  assert.deepStrictEqual(directives.get('form-action'), ["'none'"]);
  assert.deepStrictEqual(directives.get('worker-src'), ['blob:']);
  assert.ok(!html.includes('tolvekConvert'), 'a test hook ships in the page');
  assert.ok(/@page\s*\{/.test(html), 'no @page rule');
  const noscript = html.match(/<noscript>([\s\S]*?)<\/noscript>/);
  assert.ok(noscript && noscript[1].includes(texts.noscript.en) && noscript[1].includes(texts.noscript.ru));
  // Every text in both languages; in Russian one term for statements.
  for (const [key, text] of Object.entries(texts)) {
    assert.deepStrictEqual(Object.keys(text).sort(), ['en', 'ru'], key);
    assert.strictEqual(typeof text.en, typeof text.ru, key);
  }
  // A page saved as .html is a statement as one saved as .htm: a text that
  // names the one names the other, and the file picker offers both.
  const said = (text) => (typeof text === 'function' ? text('X', 'Y', 'Z', 'W') : text);
  for (const [key, text] of Object.entries(texts)) {
    for (const language of ['en', 'ru']) {
      if (/\.htm\b/i.test(said(text[language]))) assert.ok(said(text[language]).includes('.html'), key + '.' + language);
    }
  }
  const picker = html.match(/<input[^>]*\bid="pick"[^>]*>/)[0];
  assert.deepStrictEqual((picker.match(/\baccept="([^"]*)"/) || ['', ''])[1].split(',').map((type) => type.trim()),
                         ['.htm', '.html'], picker);
  const russian = Object.values(texts).map(({ ru }) => said(ru)).join('\n');
  assert.ok(russian.includes('телефонные выписки'), 'the Russian texts never say «телефонные выписки»');
  for (const other of ['разговор', 'ведомост', 'распечатк', 'счёт', 'счет']) {
    assert.ok(!russian.toLowerCase().includes(other), 'a Russian text says ' + other);
  }
}
