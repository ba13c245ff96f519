// SPDX-License-Identifier: MIT
// Makes tolvek_m.html, one file that needs nothing else: page.html with
// page.css, the page's scripts (texts.js, protocol.js, given.js, layout.js,
// page.js), and the texts of its two workers: the converter's (its module,
// its WebAssembly in base64, layout.js, protocol.js, convert_worker.js) and
// the .zip's (fflate, protocol.js, zip_worker.js). The page's own scripts
// are allowed by their hashes in its Content Security Policy; the workers'
// texts are no scripts of the page (the page makes its workers of them). Run by the build (cmake/web.cmake):
//   node build_page.js --version V --web DIR --fflate FILE --module FILE --wasm FILE --out FILE
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
for (const name of ['version', 'web', 'fflate', 'module', 'wasm', 'out']) {
  if (!options[name]) {
    console.error('build_page.js: --' + name + ' is missing');
    process.exit(2);
  }
}
const read = (file) => fs.readFileSync(file, 'utf8');
const web = (name) => read(path.join(options.web, name));
const texts = require(path.resolve(options.web, 'texts.js'));

// A script's text inside <script>: nothing in it may end the element or
// open a comment the parser would take for markup.
const safe = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
const hash = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'";
const hashes = [];
function script(text, label) {
  const body = '\n// ' + label + '\n' + safe(text) + '\n';
  hashes.push(hash(body));
  return '<script>' + body + '</script>\n';
}
// A worker's text: kept in the page, never run by it.
function workerText(id, parts) {
  return '<script type="text/x-worker" id="' + id + '">\n' +
    parts.map(([text, label]) => '// ' + label + '\n' + safe(text) + '\n').join('') + '</script>\n';
}

// fflate's name, version and licence line, as its package states them.
const fflateRoot = path.join(path.dirname(options.fflate), '..');
const fflateVersion = JSON.parse(read(path.join(fflateRoot, 'package.json'))).version;
const fflateCopyright = (read(path.join(fflateRoot, 'LICENSE')).match(/^Copyright.*$/m) || [''])[0];
const scripts = [
  workerText('convert-worker', [
    [read(options.module), 'The converter, compiled to WebAssembly by Emscripten'],
    ['const TOLVEK_WASM = "' + fs.readFileSync(options.wasm).toString('base64') + '";', 'Its WebAssembly'],
    [web('layout.js'), 'How much of a report is looked at'],
    [web('protocol.js'), 'The messages to and from the page'],
    [web('convert_worker.js'), "The converter's worker"],
  ]),
  workerText('zip-worker', [
    [read(options.fflate), 'fflate ' + fflateVersion + ', MIT License, ' + fflateCopyright],
    [web('protocol.js'), 'The messages to and from the page'],
    [web('zip_worker.js'), "The .zip's worker"],
  ]),
  script(web('texts.js'), "The page's texts"),
  script(web('protocol.js'), 'The messages to and from the workers'),
  script(web('given.js'), 'What the user gave, as statements'),
  script(web('layout.js'), 'How the page lays out what it shows'),
  script(web('page.js'), 'The page'),
].join('');

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const style = '\n' + web('page.css') + '\n';
let page = web('page.html');
const parts = [
  ['@VERSION@', options.version],
  ['@NOSCRIPT_EN@', escapeHtml(texts.noscript.en)],
  ['@NOSCRIPT_RU@', escapeHtml(texts.noscript.ru)],
  ['\n/*@STYLE@*/\n', style],
  ['@STYLE_HASH@', hash(style)],
  ['<!--@SCRIPTS@-->', scripts],
  ['@SCRIPT_HASHES@', hashes.join(' ')],
];
for (const [mark, text] of parts) {
  if (!page.includes(mark)) {
    console.error('build_page.js: page.html has no ' + mark);
    process.exit(1);
  }
  page = page.split(mark).join(text);
}
fs.writeFileSync(options.out, page);
