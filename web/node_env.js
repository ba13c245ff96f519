// SPDX-License-Identifier: MIT
// Put before tolvek_m.js's own code (--pre-js). `node tolvek_m.js` runs the
// converter in a worker thread and keeps the process's signals on the main
// thread: the converter runs synchronously, so a listener on the thread
// that converts would never run before the statement in hand is done. The
// worker's files, standard streams and exit status are the process's own
// (Node's raw file system writes the descriptors themselves), and the
// worker sees the environment the process was started with, as a native
// program does (the locale variables choose the console's character set),
// instead of Emscripten's made-up one.
//
// The endings follow the native program's rule (src/system/statement_host.h,
// watchInterrupt), taken through Node's signal events once the statement
// mode asks for them (src/system/web/web_signals.h): the first SIGINT is
// noted, and the run stops after the statement in hand; a second one, and
// SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGPOLL and SIGPWR, stop the worker, remove the draft in hand,
// write the end message and end with 128 plus the signal's number. Where
// Node.js differs:
// - SIGUSR1 is an ending as it is natively, so it no longer opens Node's
//   inspector during the statement mode (`node --inspect` still does).
// - The real-time signals have no names in Node.js, so no listener can
//   take them: they keep their own action, and end the process by the
//   signal, leaving the draft in hand.
// - Node.js sets every signal it was started with ignored back to its
//   default before any of its own code runs (all but SIGPIPE and SIGXFSZ,
//   which it ignores itself), and keeps no trace of it: nohup cannot be
//   told, and a signal the parent left ignored is taken as any other is.
(function (Module) {
  const threads = require('worker_threads');
  const fs = require('fs');

  // The block both threads see: Int32 slots, then the end message and the
  // draft's path as bytes. The path is one the system can open (at most
  // PATH_MAX, 4,096 bytes, on Linux), so the room is never short.
  const slot = {
    state: 0,        // free, held or ending, below
    pending: 1,      // the number of an ending signal that came, or 0
    interrupted: 2,  // 1 once the first SIGINT is noted
    watching: 3,     // 1 once the main thread takes the signals
    message: 4,      // bytes of the end message
    draft: 5,        // bytes of the draft's path; 0 when none is in hand
    park: 6,         // never changes: the worker waits on it for its end
  };
  const free = 0;     // the worker may go on, and the main thread may end it
  const held = 1;     // a report is being put in place: an ending waits
  const ending = 2;   // the main thread is ending the run: the worker stops
  const messageAt = 64;
  const messageRoom = 4096;
  const draftAt = messageAt + messageRoom;
  const draftRoom = 65536;

  const writeAll = (fd, bytes) => {
    for (let at = 0; at < bytes.length;) {
      try {
        at += fs.writeSync(fd, bytes, at, bytes.length - at);
      } catch (e) {
        if (e.code !== 'EAGAIN') {
          return;
        }
      }
    }
  };

  // Node.js cannot start a worker where the current folder's path is longer
  // than the system hands over (PATH_MAX): the worker's start asks for it.
  // There the converter runs on this thread and the signals keep Node's own
  // actions; nothing in such a folder can be opened by a relative path
  // anyway, since Emscripten resolves one against that same folder.
  let folderKnown = true;
  try {
    process.cwd();
  } catch (e) {
    folderKnown = false;
  }
  if (threads.isMainThread && folderKnown) {
    const shared = new SharedArrayBuffer(draftAt + draftRoom);
    const slots = new Int32Array(shared, 0, messageAt / 4);
    const bytes = new Uint8Array(shared);
    const worker =
        new threads.Worker(__filename, {argv: process.argv.slice(2), workerData: shared});
    const numbers = require('os').constants.signals;
    const signals = ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGUSR1', 'SIGUSR2', 'SIGALRM',
                     'SIGVTALRM', 'SIGPROF', 'SIGXCPU', 'SIGPOLL', 'SIGPWR']
                        .filter((name) => name in numbers);
    let ended = false;
    const end = (number) => {
      if (ended) {
        return;
      }
      ended = true;
      Atomics.store(slots, slot.pending, number);
      // A report being put in place first has its outcome line written.
      while (Atomics.compareExchange(slots, slot.state, free, ending) !== free) {
        Atomics.wait(slots, slot.state, held);
      }
      // The worker goes no further once it is stopped: the draft told is
      // the last it made.
      worker.terminate().then(() => {
        const draft = Atomics.load(slots, slot.draft);
        if (draft > 0) {
          try {
            fs.unlinkSync(Buffer.from(bytes.slice(draftAt, draftAt + draft)));
          } catch (e) {
            // A draft told but never made (the run ended before its create).
          }
        }
        writeAll(2, bytes.slice(messageAt, messageAt + Atomics.load(slots, slot.message)));
        process.exit(128 + number);
      });
    };
    const take = (name) => {
      if (name === 'SIGINT' && Atomics.load(slots, slot.interrupted) === 0) {
        Atomics.store(slots, slot.interrupted, 1);
        return;
      }
      end(numbers[name]);
    };
    worker.on('message', (message) => {
      if (message === 'watch' && Atomics.load(slots, slot.watching) === 0) {
        for (const name of signals) {
          process.on(name, () => take(name));
        }
        Atomics.store(slots, slot.watching, 1);
        Atomics.notify(slots, slot.watching);
      }
    });
    worker.on('error', (error) => {
      writeAll(2, Buffer.from(String((error && error.stack) || error) + '\n'));
    });
    worker.on('exit', (status) => {
      if (!ended) {
        process.exit(status);
      }
    });
    // This thread never starts a converter of its own.
    Module['instantiateWasm'] = () => ({});
    return;
  }

  if (!threads.isMainThread) {
    startEndings(threads.workerData);
  }
  // Emscripten's own messages (an abort) written at once, as the
  // converter's are: the process may end before a stream's next turn.
  Module['print'] = (text) => writeAll(1, Buffer.from(text + '\n'));
  Module['printErr'] = (text) => writeAll(2, Buffer.from(text + '\n'));
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    // Emscripten's defaults that this environment does not have are dropped.
    for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) {
      ENV[name] = undefined;
    }
    Object.assign(ENV, process.env);
  });

  // The worker's side of the endings: what src/system/web/web_signals.cpp
  // tells the main thread.
  function startEndings(shared) {
    const slots = new Int32Array(shared, 0, messageAt / 4);
    const bytes = new Uint8Array(shared);
    const park = () => {
      for (;;) {
        Atomics.wait(slots, slot.park, 0);
      }
    };
    Module['tolvekEndings'] = {
      watch(message) {
        const length = Math.min(message.length, messageRoom);
        bytes.set(message.subarray(0, length), messageAt);
        Atomics.store(slots, slot.message, length);
        // Taken from the moment this returns.
        threads.parentPort.postMessage('watch');
        while (Atomics.load(slots, slot.watching) === 0) {
          Atomics.wait(slots, slot.watching, 0);
        }
      },
      interrupted() {
        return Atomics.load(slots, slot.interrupted) !== 0;
      },
      draft(path) {
        Atomics.store(slots, slot.draft, 0);
        if (path.length <= draftRoom) {
          bytes.set(path, draftAt);
          Atomics.store(slots, slot.draft, path.length);
        }
      },
      held(on) {
        if (on) {
          if (Atomics.compareExchange(slots, slot.state, free, held) !== free) {
            park();
          }
          return;
        }
        Atomics.store(slots, slot.state, free);
        Atomics.notify(slots, slot.state);
        if (Atomics.load(slots, slot.pending) !== 0) {
          park();
        }
      },
    };
  }
})(Module);
