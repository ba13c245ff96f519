// SPDX-License-Identifier: MIT
// Makes tolvek_m.html, one file that needs nothing else: page.html with
// page.css, fflate, the converter's module, its WebAssembly (base64) and
// page.js put inside. Run by the build (cmake/web.cmake):
//   node build_page.js --version V --web DIR --fflate FILE --module FILE --wasm FILE --out FILE
'use strict';
const fs = require('fs');
const path = require('path');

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

// A script's text inside <script>: nothing in it may end the element or
// open a comment the parser would take for markup.
function script(text, label) {
  const safe = text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
  return '<script>\n// ' + label + '\n' + safe + '\n</script>\n';
}

// fflate's name, version and licence line, as its package states them.
const fflateRoot = path.join(path.dirname(options.fflate), '..');
const fflateVersion = JSON.parse(read(path.join(fflateRoot, 'package.json'))).version;
const fflateCopyright = (read(path.join(fflateRoot, 'LICENSE')).match(/^Copyright.*$/m) || [''])[0];
const scripts = [
  script(read(options.fflate), 'fflate ' + fflateVersion + ', MIT License, ' + fflateCopyright),
  script(read(options.module), 'The converter, compiled to WebAssembly by Emscripten'),
  script('const TOLVEK_WASM = "' + fs.readFileSync(options.wasm).toString('base64') + '";',
         'Its WebAssembly'),
  script(read(path.join(options.web, 'page.js')), 'The page'),
].join('');

let page = read(path.join(options.web, 'page.html'));
const parts = [
  ['@VERSION@', options.version],
  ['/*@STYLE@*/', read(path.join(options.web, 'page.css'))],
  ['<!--@SCRIPTS@-->', scripts],
];
for (const [mark, text] of parts) {
  if (!page.includes(mark)) {
    console.error('build_page.js: page.html has no ' + mark);
    process.exit(1);
  }
  page = page.split(mark).join(text);
}
fs.writeFileSync(options.out, page);
