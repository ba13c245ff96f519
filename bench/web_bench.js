// SPDX-License-Identifier: MIT
// The page against the native binary on one statement: in each round the
// native converter runs once in a folder holding the statement and its
// settings file (wall time of the whole process), and the loaded page
// converts the same statement (from the statement's bytes given to the page
// to its report shown, ready to save: a fresh worker with its WebAssembly
// compiled, the statement read and converted there), in alternating order. Prints the
// medians, their ratio and the page's size. Run by bench/run-web.sh:
//   node web_bench.js --native BINARY --page HTML --folder FOLDER
//                     --modules NODE_MODULES --rounds N
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const options = { rounds: '11', chromium: '/usr/bin/chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const { chromium } = require(path.resolve(options.modules, 'playwright-core'));
// The one statement bench_statement wrote beside its settings file.
const statementName = fs.readdirSync(options.folder).find((name) => /\.htm$/i.test(name));
const statement = fs.readFileSync(path.join(options.folder, statementName));

function native() {
  const started = process.hrtime.bigint();
  const run = spawnSync(path.resolve(options.native), [], {
    cwd: options.folder, stdio: 'ignore', detached: true });
  const took = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.status !== 0) throw new Error('the native converter ended with ' + run.status);
  return took;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

(async () => {
  native();
  const report = fs.readFileSync(path.join(options.folder, 'REPORT.TXT'));
  const browser = await chromium.launch({ executablePath: options.chromium });
  const page = await browser.newPage();
  await page.goto('file://' + path.resolve(options.page));
  // In the page: the statement chosen with its file input (as its button
  // does), converted and its report ready to save.
  const inPage = async () => {
    await page.evaluate(() => { window.benchStarted = performance.now(); });
    await page.setInputFiles('#pick', path.join(options.folder, statementName));
    await page.waitForFunction(() => document.querySelector('#outcomes li.done button'), null, { polling: 1 });
    return page.evaluate(() => performance.now() - window.benchStarted);
  };
  await inPage();  // warm, as a loaded page is
  const saved = await page.evaluate(() => document.querySelectorAll('#outcomes li.done').length);
  if (saved !== 1) throw new Error('the page shows no result');
  const nativeTimes = [];
  const pageTimes = [];
  for (let round = 0; round < Number(options.rounds); round++) {
    if (round % 2 === 0) {
      nativeTimes.push(native());
      pageTimes.push(await inPage());
    } else {
      pageTimes.push(await inPage());
      nativeTimes.push(native());
    }
  }
  // The page's report is the native one, byte for byte.
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('#outcomes li.done button').nth(2).click(),
  ]);
  const pageReport = fs.readFileSync(await download.path());
  await browser.close();
  if (!pageReport.equals(report)) throw new Error("the page's report differs from the native one");
  const size = fs.statSync(options.page).size;
  const n = median(nativeTimes);
  const p = median(pageTimes);
  console.log('statement: ' + statementName + ', ' + statement.length + ' bytes; report ' +
              report.length + ' bytes, the same from both');
  console.log('rounds: ' + options.rounds);
  console.log('native median ms: ' + n.toFixed(1) + ' (range ' + Math.min(...nativeTimes).toFixed(1) +
              '-' + Math.max(...nativeTimes).toFixed(1) + ')');
  console.log('page median ms: ' + p.toFixed(1) + ' (range ' + Math.min(...pageTimes).toFixed(1) +
              '-' + Math.max(...pageTimes).toFixed(1) + ')');
  console.log('page / native: ' + (p / n).toFixed(2));
  console.log('tolvek_m.html: ' + size + ' bytes');
})().catch((error) => { console.error(error); process.exit(1); });
