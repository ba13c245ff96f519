// SPDX-License-Identifier: MIT
// Every text the page itself says, in English and Russian, in one table:
// the page picks one language for all of them (the browser's), the build
// takes the <noscript> message from here, and the page's test checks that
// each text has both. The converter's own outcome lines are not here: they
// come from the converter, in the same language. In Russian a statement is
// always «телефонная выписка», «выписка» for short, as the converter says.
'use strict';

const texts = {
  noscript: {
    en: 'This page converts telephone statements with JavaScript, which is switched off in this browser.',
    ru: 'Эта страница преобразует телефонные выписки с помощью JavaScript, а он в этом браузере отключён.',
  },
  intro: {
    en: 'Converts telephone statements (.htm, .html, Windows-1251) into their one-page reports, here in the browser: nothing leaves this computer.',
    ru: 'Преобразует телефонные выписки (.htm, .html, Windows-1251) в отчёты на одну страницу, прямо в браузере: ничто не покидает этот компьютер.',
  },
  dropTitle: { en: 'Statements', ru: 'Выписки' },
  dropHint: {
    en: 'Drop statements or a folder of statements anywhere on this page, or choose them.',
    ru: 'Перетащите выписки или папку с выписками в любое место страницы или выберите их.',
  },
  pickLabel: { en: 'Choose statements…', ru: 'Выбрать выписки…' },
  pickFolderLabel: { en: 'Choose a folder…', ru: 'Выбрать папку…' },
  resultsTitle: { en: 'Results', ru: 'Результаты' },
  cancel: { en: 'Cancel', ru: 'Отменить' },
  cancelling: {
    en: 'Stopping after the statement in hand…',
    ru: 'Остановка после выписки, которая в работе…',
  },
  reading: { en: 'Reading the statements…', ru: 'Чтение выписок…' },
  progress: {
    en: (done, all) => 'Converting: ' + done + ' of ' + all + '…',
    ru: (done, all) => 'Идёт преобразование: ' + done + ' из ' + all + '…',
  },
  summary: {
    en: (done, all) => 'Converted ' + done + ' of ' + all,
    ru: (done, all) => 'Преобразовано ' + done + ' из ' + all,
  },
  nothingGiven: { en: 'No statements were given.', ru: 'Выписки не переданы.' },
  saveZip: { en: 'Save all reports as one .zip', ru: 'Сохранить все отчёты одним .zip' },
  makingZip: { en: 'Making the .zip…', ru: 'Создаётся .zip…' },
  zipFailed: {
    en: (detail) => 'The .zip could not be made: ' + detail,
    ru: (detail) => 'Не удалось создать .zip: ' + detail,
  },
  view: { en: 'View', ru: 'Показать' },
  print: { en: 'Print', ru: 'Печать' },
  save: { en: 'Save', ru: 'Сохранить' },
  // The fold that holds the converter's own 80x25 text screen.
  converterScreen: { en: 'What the converter showed', ru: 'Что показала программа' },
  reportOf: { en: 'Report ', ru: 'Отчёт ' },
  reportRest: {
    en: (shown, all) => 'The first ' + shown + ' of ' + all + ' lines are shown and printed. The whole report is in Save.',
    ru: (shown, all) => 'Показаны и печатаются первые ' + shown + ' строк из ' + all + '. Весь отчёт — в «Сохранить».',
  },
  printCut: {
    en: (name, shown, all, sheets) => name + ' has ' + all + ' lines. Only its first ' + shown +
      ' will print, on ' + sheets + ' A4 sheets. The whole report is in Save.',
    ru: (name, shown, all, sheets) => 'В отчёте ' + name + ' строк: ' + all + '. Будут напечатаны первые ' +
      shown + ' строк (листов A4: ' + sheets + '). Весь отчёт — в «Сохранить».',
  },
  printFirst: {
    en: (shown) => 'Print the first ' + shown + ' lines',
    ru: (shown) => 'Напечатать первые ' + shown + ' строк',
  },
  dontPrint: { en: 'Do not print', ru: 'Не печатать' },
  onlyNotDone: {
    en: (count) => 'Show only those not converted (' + count + ')',
    ru: (count) => 'Показать только непреобразованные (' + count + ')',
  },
  // The page's own outcome lines take the converter's form: NAME: WHAT.
  notConverted: { en: 'not converted: ', ru: 'не преобразована: ' },
  cancelled: { en: 'cancelled', ru: 'отменено' },
  unreadable: { en: 'the file cannot be read', ru: 'не удалось прочитать файл' },
  // As the converter says it of a name given that is no statement.
  skipped: {
    en: 'skipped: not a statement (.htm, .html)',
    ru: 'пропущен: это не выписка: нужен файл .htm (.html) или папка',
  },
  converterStopped: {
    en: 'the converter stopped with an error',
    ru: 'программа преобразования остановилась с ошибкой',
  },
  noStatementsIn: {
    en: 'no statements (.htm, .html) in this folder',
    ru: 'в этой папке нет выписок (.htm, .html)',
  },
  failed: {
    en: (detail) => 'The converter stopped with an error: ' + detail + '. The page is ready for new statements.',
    ru: (detail) => 'Программа преобразования остановилась с ошибкой: ' + detail + '. Страница готова к новым выпискам.',
  },
  noWebAssembly: {
    en: 'this browser does not allow WebAssembly here',
    ru: 'этот браузер не разрешает здесь WebAssembly',
  },
  workerBlocked: {
    en: 'this browser does not allow the page to start its converter',
    ru: 'этот браузер не разрешает странице запустить программу преобразования',
  },
};

if (typeof module === 'object' && module.exports) module.exports = texts;
