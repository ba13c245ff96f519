// SPDX-License-Identifier: MIT
// The messages between the page and its two workers, in one place that
// both sides load: each channel's kinds, and each kind's fields. A side
// makes a message with its kind's maker, which refuses a field the kind
// lacks or one it leaves out. It takes messages through a receiver, which
// must have a handler for every kind of its channel and no other. The
// converter's outcome kinds are listed in the order of its OutcomeKind: the
// converter hands their numbers.
'use strict';

const protocol = (() => {
  const channels = {
    // The page to the converter's worker: the statements a few at a time,
    // then the run, in the page's language.
    toConverter: {
      statements: ['statements'],
      convert: ['russian'],
    },
    // The converter's worker to the page, in this order: a line for each
    // statement that could not be read, `read`, `converting`, an outcome
    // for each statement converted, and `end`; `failed` when the run could
    // not be made.
    fromConverter: {
      unreadable: ['index', 'detail'],
      read: [],
      converting: [],
      // The line without its '\n'; report: { name, blob, lines, cut,
      // shownLines } or null; rows: { shown, text } or null.
      outcome: ['index', 'line', 'kind', 'report', 'rows'],
      // error: what the converter wrote to standard error.
      end: ['error'],
      // reason: a key of `failures`; detail: the error's words, or ''.
      failed: ['reason', 'detail'],
    },
    // The page to the .zip's worker: [{ name, blob }].
    toZip: {
      zip: ['reports'],
    },
    fromZip: {
      zipped: ['blob'],
      zipFailed: ['error'],
    },
  };
  const outcomeKinds = ['done', 'refused', 'failed', 'notConverted', 'emptyReport'];
  // Why a run could not be made: the browser has no WebAssembly, or an
  // error stopped it.
  const failures = { noWebAssembly: 'noWebAssembly', error: 'error' };

  // What is wrong with `message` on `channel`, or '' when nothing is.
  function problemOf(channel, message) {
    const kinds = channels[channel];
    if (!kinds) return 'no channel ' + channel;
    if (!message || typeof message !== 'object') return 'not a message';
    if (!Object.hasOwn(kinds, message.type)) return 'no kind ' + message.type + ' on ' + channel;
    const given = Object.keys(message).filter((key) => key !== 'type').sort().join(',');
    const fields = [...kinds[message.type]].sort().join(',');
    if (given !== fields) return message.type + ' has ' + given + ', not ' + fields;
    return '';
  }

  // channel's makers: makers.KIND({ FIELD: value, ... }) is the message.
  function makers(channel) {
    const made = {};
    for (const type of Object.keys(channels[channel])) {
      made[type] = (fields) => {
        const message = { type, ...fields };
        const problem = problemOf(channel, message);
        if (problem) throw new Error('protocol: ' + problem);
        return message;
      };
    }
    return made;
  }

  // A function that hands each message of `channel` to its kind's handler
  // in `handlers`, which has one for every kind of the channel.
  function receiver(channel, handlers) {
    const kinds = Object.keys(channels[channel]).sort().join(',');
    const handled = Object.keys(handlers).sort().join(',');
    if (kinds !== handled) throw new Error('protocol: ' + channel + ' has ' + kinds + ', handled ' + handled);
    return (message) => {
      const problem = problemOf(channel, message);
      if (problem) throw new Error('protocol: ' + problem);
      return handlers[message.type](message);
    };
  }

  return { channels, outcomeKinds, failures, problemOf, makers, receiver };
})();

if (typeof module === 'object' && module.exports) module.exports = protocol;
