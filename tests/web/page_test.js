// SPDX-License-Identifier: MIT
// tolvek_m.html in Debian's Chromium, headless, driven by playwright-core:
// opened from file:// with every request but file:, data: and blob: ones
// aborted, given statements as a user gives them, its reports saved and
// compared byte for byte with those of the native binary.
//   node page_test.js --page HTML --examples DIR --modules NODE_MODULES
//                     --out FOLDER --version V [--chromium PATH]
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');

const options = { chromium: '/usr/bin/chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const { chromium } = require(path.resolve(options.modules, 'playwright-core'));
const fflate = require(path.resolve(options.modules, 'fflate'));

fs.rmSync(options.out, { recursive: true, force: true });
fs.mkdirSync(options.out, { recursive: true });
const example = (name) => fs.readFileSync(path.join(options.examples, name));
const expected = example('expected.txt');
const statement = example('statement.htm');

// Windows-1251 bytes of a text, through the decoder's own table.
const cp1251 = new Map();
{
  const decoder = new TextDecoder('windows-1251');
  for (let byte = 0; byte < 256; byte++) cp1251.set(decoder.decode(Uint8Array.of(byte)), byte);
}
const encode1251 = (text) => Buffer.from([...text].map((c) => cp1251.get(c)));

// The example with another telephone in its call sheet's title: the
// converter refuses it with the mismatch message.
function mismatchStatement() {
  const title = encode1251('Ведомость разговоров. Телефон: 3452 41-27-93');
  const at = statement.indexOf(title);
  assert.ok(at > 0, 'the example has no call sheet title');
  const changed = Buffer.from(statement);
  encode1251('Ведомость разговоров. Телефон: 3452 41-27-39').copy(changed, at);
  return changed;
}

const allowed = (url) => /^(file|data|blob):/.test(url);

async function openPage(browser, locale) {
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
  await page.goto('file://' + path.resolve(options.page));
  return { context, page, requests, errors };
}

// Waits for the run the page was given to end; gives its outcome lines.
async function outcomes(page) {
  await page.waitForFunction(() => {
    const status = document.getElementById('status').textContent;
    return status !== '' && !status.endsWith('…');
  });
  return page.$$eval('#outcomes li', (items) => items.map((item) => item.textContent));
}

// Gives the page files as its picker does; gives the outcome lines.
async function give(page, files) {
  const folder = fs.mkdtempSync(path.join(options.out, 'given-'));
  const paths = files.map(([name, bytes]) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, bytes);
    return file;
  });
  await page.setInputFiles('#pick', paths);
  return outcomes(page);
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

const cases = [];
const test = (name, body) => cases.push([name, body]);

test('the example statement gives the expected report, saved byte for byte', async (page) => {
  assert.deepStrictEqual(await give(page, [['statement.htm', statement]]), ['statement.htm: done']);
  const report = await saved(page, 'Save: statement.txt');
  assert.strictEqual(report.name, 'statement.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
  // Looked at: decoded from Windows-1251, in a monospaced font.
  await page.getByRole('button', { name: 'View: statement.txt', exact: true }).click();
  const shown = await page.textContent('#report');
  assert.strictEqual(shown, new TextDecoder('windows-1251').decode(expected));
  const font = await page.$eval('#report', (e) => getComputedStyle(e).fontFamily);
  assert.match(font, /mono/i);
  await page.screenshot({ path: path.join(options.out, 'screenshot.png'), fullPage: true });
});

test('a statement whose telephones differ shows the mismatch message on the grid', async (page) => {
  assert.deepStrictEqual(await give(page, [['mismatch.htm', mismatchStatement()]]),
                         ['mismatch.htm: refused']);
  const screen = await page.textContent('.screen[data-statement="mismatch.htm"]');
  const rows = screen.split('\n');
  assert.strictEqual(rows.length, 25);
  for (const row of rows) assert.strictEqual([...row].length, 80);
  assert.ok(rows.some((row) => row.startsWith('НОМЕРА ТЛФ НЕ СОВПАДАЮТ')), screen);
  await page.screenshot({ path: path.join(options.out, 'mismatch.png'), fullPage: true });
});

test('two statements whose reports would be one file are both refused', async (page) => {
  const lines = await give(page, [['a.htm', statement], ['a.HTM', statement]]);
  assert.deepStrictEqual(lines.slice().sort(), [
    'a.HTM: not converted: its report would overwrite the report of a.htm',
    'a.htm: not converted: its report would overwrite the report of a.HTM',
  ]);
  assert.strictEqual(await page.$$eval('#rows tr', (rows) => rows.length), 0, 'a report was written');
});

test('several reports are saved as one .zip, each member byte for byte', async (page) => {
  assert.deepStrictEqual(await give(page, [['statement.htm', statement], ['other.htm', statement]]),
                         ['statement.htm: done', 'other.htm: done']);
  const zip = await saved(page, (await page.textContent('#save-zip')).trim());
  const members = fflate.unzipSync(new Uint8Array(zip.bytes));
  assert.deepStrictEqual(Object.keys(members).sort(), ['other.txt', 'statement.txt']);
  for (const name of Object.keys(members)) {
    assert.ok(Buffer.from(members[name]).equals(expected), name + ' differs');
  }
});

test('a chosen folder gives its statements, not those of folders inside it', async (page) => {
  const folder = fs.mkdtempSync(path.join(options.out, 'folder-'));
  fs.mkdirSync(path.join(folder, 'march', 'old'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'march', 'a.htm'), statement);
  fs.writeFileSync(path.join(folder, 'march', 'notes.txt'), 'not a statement');
  fs.writeFileSync(path.join(folder, 'march', 'old', 'b.htm'), statement);
  await page.setInputFiles('#pick-folder', path.join(folder, 'march'));
  assert.deepStrictEqual(await outcomes(page), ['a.htm: done']);
  const names = await page.$$eval('#rows tr td:first-child', (cells) => cells.map((c) => c.textContent));
  assert.deepStrictEqual(names, ['march/a.txt']);
  const report = await saved(page, 'Save: march/a.txt');
  assert.strictEqual(report.name, 'a.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
});

test('a dropped statement is converted as a chosen one', async (page) => {
  // A drop made by the page's own script: its items carry files but no
  // entries, so this takes the drop's file path (a folder needs a real drag).
  const dataTransfer = await page.evaluateHandle((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.htm'));
    return transfer;
  }, [...statement]);
  await page.dispatchEvent('#drop', 'dragover', { dataTransfer });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer });
  assert.deepStrictEqual(await outcomes(page), ['dropped.htm: done']);
  const report = await saved(page, 'Save: dropped.txt');
  assert.ok(report.bytes.equals(expected), 'the saved report differs from examples/expected.txt');
});

(async () => {
  const browser = await chromium.launch({ executablePath: options.chromium });
  let failed = 0;
  try {
    for (const [name, body] of cases) {
      const { context, page, requests, errors } = await openPage(browser, 'en-US');
      try {
        assert.strictEqual((await page.textContent('#version')).trim(), options.version);
        await body(page);
        assert.deepStrictEqual(requests, [], 'requests for other than file:, data: or blob:');
        assert.deepStrictEqual(errors, [], 'errors on the page');
        console.log('ok: ' + name);
      } catch (error) {
        failed++;
        console.log('FAILED: ' + name + '\n' + (error.stack || error));
      } finally {
        await context.close();
      }
    }
    // The browser's language chooses the page's: Russian for ru.
    const { context, page } = await openPage(browser, 'ru-RU');
    try {
      assert.strictEqual(await page.getAttribute('html', 'lang'), 'ru');
      assert.strictEqual(await page.textContent('#drop-title'), 'Выписки');
      // The converter's own outcome lines, in the page's language too.
      assert.deepStrictEqual(await give(page, [['statement.htm', statement]]),
                             ['statement.htm: готово']);
      console.log('ok: the page and the outcome lines speak Russian to a Russian browser');
    } catch (error) {
      failed++;
      console.log('FAILED: Russian page\n' + (error.stack || error));
    } finally {
      await context.close();
    }
  } finally {
    await browser.close();
  }
  process.exit(failed === 0 ? 0 : 1);
})();
