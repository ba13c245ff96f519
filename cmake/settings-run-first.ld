/* SPDX-License-Identifier: MIT */
/* The code a run from the settings file executes, placed together at the
 * head of the program's text, before the statement mode's and everything
 * else: a run then touches a few neighbouring pages of code instead of
 * pages spread over all of it, so fewer page faults at start (each maps a
 * 64 KiB window of the file) and fewer pages to map and unmap.
 * bench/RESULTS.md has the measurements.
 *
 * Input section patterns, which cmake/settings-run-first.cmake puts first
 * in the .text of the linker's own script; the functions come in sections
 * of their own (-ffunction-sections). They name functions by their mangled
 * names, signatures and compiler clones left open; cold parts
 * (.text.unlikely.*) stay with the rest. A function the run comes to call
 * that is not named here is only placed elsewhere, and costs the run a
 * page or two: sh bench/settings-run-layout.sh lists the functions a run
 * executes outside the two marks set here. */
    HIDDEN(tolvek_settings_run_start = .);
    /* main and the run's sequence (src/statement_mode/main.cpp,
       src/run/run_sequence.cpp) */
    *(.text.startup)
    *(.text.startup.*)
    *(.text._ZN6tolvek12runConverter*)
    *(.text._ZN6tolvek12scanSettings*)
    *(.text._ZN6tolvek16runConverterWith*)
    /* the conversion rules (src/convert) */
    *(.text._ZN6tolvek8lineStep*)
    *(.text._ZN6tolvek14callRecordStep*)
    *(.text._ZN6tolvek14pageHeaderStep*)
    *(.text._ZN6tolvek12_GLOBAL__N_110isCallLine*)
    *(.text._ZN6tolvek12_GLOBAL__N_116joinedCallRecord*)
    *(.text._ZN6tolvek12_GLOBAL__N_111reportWidth*)
    *(.text._ZN6tolvek12_GLOBAL__N_112placeOfField*)
    *(.text._ZN6tolvek12_GLOBAL__N_117wholeFieldsLength*)
    *(.text._ZN6tolvek12_GLOBAL__N_16blanks*)
    /* the files and the ends of a run (src/files, src/control) */
    *(.text._ZN6tolvek14openForReading*)
    *(.text._ZN6tolvek5atEnd*)
    *(.text._ZN6tolvek8readLine*)
    *(.text._ZN6tolvek9closeSlot*)
    *(.text._ZN6tolvek14openForWriting*)
    *(.text._ZN6tolvek9writeLine*)
    *(.text._ZN6tolvek8openSlot*)
    *(.text._ZN6tolvek8findSlot*)
    *(.text._ZN6tolvek9loadBlock*)
    *(.text._ZN6tolvek11releaseSlot*)
    *(.text._ZN6tolvek14resetFileTable*)
    *(.text._ZN6tolvek15checkSystemCall*)
    *(.text._ZN6tolvek15prepareFileName*)
    *(.text._ZN6tolvek9normalEnd*)
    *(.text._ZN6tolvek7failRun*)
    *(.text._ZZN6tolvek9loadBlock*)
    *(.text._ZZN6tolvek11releaseSlot*)
    *(.text._ZN6tolvek12_GLOBAL__N_111readingSlot*)
    *(.text._ZN6tolvek12_GLOBAL__N_113nextByteReady*)
    *(.text._ZN6tolvek12_GLOBAL__N_19writeOnce*)
    *(.text._ZN6tolvek12_GLOBAL__N_117openThroughSystem*)
    *(.text._ZN6tolvek12_GLOBAL__N_112wayOfReading*)
    *(.text._ZN6tolvek12_GLOBAL__N_112wayOfWriting*)
    *(.text._ZZN6tolvek12_GLOBAL__N_19writeOnce*)
    *(.text._ZZN6tolvek12_GLOBAL__N_117openThroughSystem*)
    /* the texts, their bytes and the store (src/text) */
    *(.text._ZN6tolvek4Text*)
    *(.text._ZN6tolvek8makeText*)
    *(.text._ZN6tolvek7newText*)
    *(.text._ZN6tolvek11countedView*)
    *(.text._ZN6tolvek4find*)
    *(.text._ZN6tolvek5slice*)
    *(.text._ZN6tolvek6assign*)
    *(.text._ZN6tolvek6concat*)
    *(.text._ZN6tolvek6equals*)
    *(.text._ZN6tolvek6spaces*)
    *(.text._ZN6tolvek8leftPart*)
    *(.text._ZN6tolvek9storeTake*)
    *(.text._ZN6tolvek9storeGive*)
    *(.text._ZN6tolvek12storeHasRoom*)
    *(.text._ZN6tolvek10storeInUse*)
    *(.text._ZN6tolvek10resetStore*)
    *(.text._ZN6tolvek13takeTextBytes*)
    *(.text._ZN6tolvek13giveTextBytes*)
    *(.text._ZN6tolvek13textBytesRoom*)
    *(.text._ZN6tolvek14resetTextBytes*)
    *(.text._ZN6tolvek12_GLOBAL__N_111takeRoomFor*)
    *(.text._ZN6tolvek12_GLOBAL__N_18newBlock*)
    *(.text._ZN6tolvek12_GLOBAL__N_17classOf*)
    *(.text._ZN6tolvek12_GLOBAL__N_112newHeapBlock*)
    *(.text._ZN6tolvek12_GLOBAL__N_115deleteHeapBlock*)
    /* the console operations, the start-up checks, the device-failure answer
       (src/console) */
    *(.text._ZN6tolvek12clearConsole*)
    *(.text._ZN6tolvek13finishConsole*)
    *(.text._ZN6tolvek11startChecks*)
    *(.text._ZN6tolvek12startRefusal*)
    *(.text._ZN6tolvek26installDeviceFailureAnswer*)
    *(.text._ZN6tolvek22clearDeviceFailureMark*)
    *(.text._ZN6tolvek17deviceFailureMark*)
    *(.text._ZN6tolvek19answerDeviceFailure*)
    *(.text._ZN6tolvek12_GLOBAL__N_14open*)
    *(.text._ZN6tolvek12_GLOBAL__N_16screen*)
    *(.text._ZN6tolvek12_GLOBAL__N_17catchUp*)
    *(.text._ZN6tolvek12_GLOBAL__N_111writeRowLog*)
    /* the system services the run calls (src/system/posix/posix.cpp,
       posix_guard.cpp, posix_blocks.cpp, src/system/memory.cpp, file_alias.cpp) */
    *(.text._ZN6tolvek2os14prepareProcess*)
    *(.text._ZN6tolvek2os12majorVersion*)
    *(.text._ZN6tolvek2os15memoryAvailable*)
    *(.text._ZN6tolvek2os20setDeviceFailureHook*)
    *(.text._ZN6tolvek2os8openFile*)
    *(.text._ZN6tolvek2os10createFile*)
    *(.text._ZN6tolvek2os8readFile*)
    *(.text._ZN6tolvek2os9writeFile*)
    *(.text._ZN6tolvek2os9closeFile*)
    *(.text._ZN6tolvek2os10openDevice*)
    *(.text._ZN6tolvek2os17forgetOpenedFiles*)
    *(.text._ZN6tolvek2os11exitProcess*)
    *(.text._ZN6tolvek2os9holdInput*)
    *(.text._ZN6tolvek2os10holdReport*)
    *(.text._ZN6tolvek2os12lockAsReport*)
    *(.text._ZN6tolvek2os12forgetInputs*)
    *(.text._ZN6tolvek2os8inBlocks*)
    *(.text._ZN6tolvek2os11aliasedPath*)
    *(.text._ZZN6tolvek2os12majorVersion*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_16pathOf*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_119resolveIgnoringCase*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_113passesExactly*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_121sameIgnoringAsciiCase*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_19lockWhole*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_18dosError*)
    *(.text._ZN6tolvek2os12_GLOBAL__N_18blocksOf*)
    /* new and delete (src/system/cxx_runtime.cpp) and the strings the POSIX
       backend builds its paths in */
    *(.text._Znwm*)
    *(.text._ZdlPv*)
    *(.text._ZNSt7__cxx1112basic_string*)
    *(.text._ZNKSt7__cxx1112basic_string*)
    HIDDEN(tolvek_settings_run_end = .);
