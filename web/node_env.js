// SPDX-License-Identifier: MIT
// Put before tolvek_m.js's own code (--pre-js): under Node.js the converter
// sees the environment it was started with, as a native program does (the
// locale variables choose the console's character set), instead of
// Emscripten's made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // Emscripten's defaults that this environment does not have are dropped.
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) {
    ENV[name] = undefined;
  }
  Object.assign(ENV, process.env);
});
