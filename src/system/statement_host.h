// SPDX-License-Identifier: MIT
// The statement mode's host: the services it needs beside the converter's
// own (os.h), one implementation per host (posix_statement_host.cpp, which
// the web host shares, and win32_statement_host.cpp): the command line as
// the user typed it, the facts of a path, a folder's entries, a file's
// bytes for the checks made before a conversion, the draft a report is
// written into and its rename into place, the interrupt key and ending
// signals, the user's language and text, and the state one run leaves in
// the backend. Paths are
// bytes on POSIX and UTF-8 on Windows, where every call goes through the
// wide-character API, so any name the host allows passes unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {
// What one statement's conversion came to (statement_mode/outcome.h).
enum class OutcomeKind : std::uint8_t;
}  // namespace tolvek

namespace tolvek::os {

// The program's arguments after its own name. POSIX: argv as it is. Windows:
// the wide command line, each argument in UTF-8, and an argument with * or ?
// in its last component replaced by the names it matches (in byte order),
// since cmd leaves that to the program; one that matches nothing stays.
std::vector<std::string> programArguments(int argc, char** argv);

// What a name leads to, as far as the statement mode must tell them apart:
// only a regular file is a statement or a report.
enum class FileKind : std::uint8_t {
  missing,  // nothing, or a dangling link: the converter's own open judges it
  regular,
  folder,
  pipe,    // a named pipe (FIFO)
  socket,  // a local socket
  device,  // a character or block device
  loop,    // a symbolic link that leads round in a loop
  other,
};

struct PathFacts {
  bool exists = false;   // anything by that name, a dangling link too
  bool tooLong = false;  // nothing: the name is longer than the host allows
  // An existing file the converter's report open refuses, as
  // refusedAsReport tells, told by the same look.
  bool refusedAsReport = false;
  bool link = false;                  // the name itself is a symbolic link
  FileKind kind = FileKind::missing;  // what it leads to
  bool folder() const { return kind == FileKind::folder; }
  bool regular() const { return kind == FileKind::regular; }
  std::uint64_t size = 0;
  // How many names the file has, where the host tells (0: not told).
  std::uint64_t links = 0;
  // Which file it leads to (device and inode, volume and file index); only
  // when `identified`.
  bool identified = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

PathFacts pathFacts(const std::string& path);

// The path with the file's own (long) name in place of a short 8.3 one
// that names it (Windows: GetLongPathNameW, so BUDG~VD4.HTM gives
// "Budget 2026.htm"); as it is on POSIX, and where nothing is there.
std::string longPathOf(const std::string& path);

// Both lead to one file that exists.
bool sameFile(const PathFacts& a, const PathFacts& b);

// A path as the host compares names: as it is on POSIX, its letters in one
// case on Windows, whose names ignore letter case.
std::string nameKey(const std::string& path);

// The names of a folder's entries but "." and "..", hidden ones too, in no
// order. A name the host cannot hand over exactly (Node.js takes only
// UTF-8) is not among them: its bytes go to `unopenable`. False when the
// folder cannot be listed to its end (the names found so far stand).
bool listFolder(const std::string& path, std::vector<std::string>* names,
                std::vector<std::string>* unopenable);

// A folder's names packed, for a folder of many: their bytes one after
// another, where each ends, and whether the listing alone shows it to be a
// regular file and no link (POSIX: its d_type) whose path, joined to the
// folder's, the host can open.
struct FolderNames {
  std::string bytes;
  std::vector<std::uint32_t> ends;
  std::vector<bool> plainFile;
};

// One more name at the end of `names`.
inline void addFolderName(FolderNames* names, std::string_view name, bool plainFile) {
  names->bytes += name;
  names->ends.push_back(static_cast<std::uint32_t>(names->bytes.size()));
  names->plainFile.push_back(plainFile);
}

// listFolder, into `*names`. A host that cannot tell a plain file by its
// listing flags none.
bool listFolderTelling(const std::string& path, FolderNames* names,
                       std::vector<std::string>* unopenable);

// listFolderTelling for a host whose listing tells no plain file:
// listFolder's names, none flagged.
inline bool listFolderUntold(const std::string& path, FolderNames* names,
                             std::vector<std::string>* unopenable) {
  std::vector<std::string> found;
  const bool whole = listFolder(path, &found, unopenable);
  for (const std::string& name : found) {
    addFolderName(names, name, false);
  }
  return whole;
}

// What the file is, judged without waiting (a named pipe with no writer, a
// device that never answers): by a look at the name where the host can
// tell by one (POSIX), else on a handle opened without waiting; `missing`
// when nothing can be looked at or opened, for a reason the converter's own
// open will name.
FileKind openedKind(const std::string& path);

// Hands the file's bytes to `piece` in pieces, from first to last, until
// `piece` gives false (it has seen enough) or the file ends. False when it
// cannot be opened, is no regular file or cannot be read; the pieces handed
// so far stand.
bool readPieces(const std::string& path,
                bool (*piece)(void* context, const std::uint8_t* bytes, int count), void* context);

// The separator a folder and a name are joined with.
char pathSeparator();

// Whether the converter's report open refuses this existing file before it
// touches it (read-only; on Windows hidden or system too), as it does in a
// run from the settings file.
bool refusedAsReport(const std::string& path);

// What holding or placing a report comes to: 0 when it went well, a
// failure code a run from the settings file gives for the same cause (51
// another run holds the report; 75 the runner may not write the report or
// make a file beside it; 70 a read-only disk; 61 a full disk), or one of
// these two.
inline constexpr int placeCollided = -1;          // every fresh name for a draft was taken
inline constexpr int placeStatementChanged = -2;  // the statement changed while it was converted
// Code 75, with its cause where the host can tell it.
inline constexpr int placeReportUnwritable = -3;  // the runner may not write the report
inline constexpr int placeFolderUnwritable = -4;  // no file may be made in the report's folder

// Begins one statement's conversion into a draft, in the folder of
// `reportPath` (the statement's own folder), which is opened once: a
// folder moved meanwhile takes the draft and the report with it.
// - The statement at `statementPath` is opened without waiting, for the
//   converter's own open to take over, and its file, size and time of last
//   change are noted. When it cannot be opened, nothing is taken: the
//   converter's open names why.
// - Where a report exists, it is opened for writing without being emptied
//   and locked as a run from the settings file locks its report, and its
//   name is checked to lead still to the file locked (another run may have
//   renamed it away: then it is looked at again).
// - The draft is made beside it under a name nobody can predict, created
//   exclusively and never through a link. Where it will replace a report,
//   nobody else may read it (POSIX: its owner alone; Windows: no other
//   program may open it); a new report's draft is made as the settings run
//   makes a report (the umask, the folder's default ACL or access rules).
//   A host may make none yet: where a report can be read, the new bytes
//   are compared with it and the draft is made at the first difference
//   (POSIX, the web host and Windows), and a new report is an unnamed file
//   until it is put in place (Linux).
// `*draftPath` names the draft, for the converter's create to take over.
// Gives 0 or a code above; nothing is held or left behind when it fails.
// Until placeReport or dropReport, the draft is in hand, and an ending
// signal removes it.
int holdReport(const std::string& statementPath, const std::string& reportPath,
               std::string* draftPath);

// What the statement held since holdReport is, as its handle tells (missing
// when it could not be opened), and its bytes handed to `piece` from the
// first as readPieces hands them: the checks before a conversion look at
// the file the conversion reads.
FileKind heldStatementKind();
bool readHeldStatement(bool (*piece)(void* context, const std::uint8_t* bytes, int count),
                       void* context);

// How many bytes the converter left in the draft in hand.
std::uint64_t draftSize();

// Puts the draft in hand in the report's place. From its start until
// letEndingsCome, an ending signal waits, so that the line that says the
// report is in place is written before the process ends. It checks that the
// statement's name still leads to the file taken, with the size and time it
// had (placeStatementChanged when not); leaves a report whose bytes would
// not change as it is; gives the draft the replaced report's owner and
// group, permission bits (never setuid, setgid or sticky), ACL and extended
// attributes, as far as the runner may set them (POSIX; on Windows the
// folder's access rules stand);
// and renames it over the report held or, where there was none, onto a name
// nothing took meanwhile (a report that appeared is held as above and
// replaced). Gives 0 or a code above; on a failure the draft is removed and
// the old report stays as it was.
int placeReport();

// Removes the draft in hand, and lets the statement and the report go.
void dropReport();

// An ending signal that came while placeReport held it off ends the
// process now.
void letEndingsCome();

// From now on, an interrupt (Ctrl+C) is noted instead of ending the
// process. A second one, or an ending signal (on POSIX SIGHUP, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
// SIGPWR and the real-time signals; on Windows Ctrl+Break, the console
// window closed, logoff, shutdown), removes the draft in hand, writes
// `message` to standard error and ends the process: with
// interruptedStatus() for an interrupt, 128 plus the signal's number for
// the others (143, 129). Only a signal at its default when the process
// started is taken: one it was started with ignored stays ignored (nohup),
// and one a host of the converter handles stays its. A crash's signals
// keep their own action.
void watchInterrupt(const std::string& message);
bool interruptRequested();
// The exit status of a process ended by an interrupt: 130 on every host.
int interruptedStatus();

// Forgets the files earlier runs of this process opened, as the input guard
// of createFile knows them: each run starts as a fresh process does.
void forgetOpenedFiles();

// Called once at the end of the statement mode, whatever its outcome:
// a console window that closes with the process (started by a drag onto
// the .exe in Explorer) keeps them, with `prompt` (UTF-8) after them, until
// a key is pressed, by the rule the display's end follows. Nothing on POSIX.
void holdOutcomes(const std::string& prompt);

// A line (UTF-8, in the user's language) for the display's close to show
// after the failure report with `code` at location number `location`, when
// the run ends with that failure in a console window the converter alone
// owns (started by a double click in Explorer): under the report, before
// the key prompt. Elsewhere, and on the other hosts, it is never shown.
// `text` is asked for the line only when it is shown, so that a run that
// never shows it does no work for it.
void setClosingHint(int code, int location, std::string (*text)());

// Whether the user reads Russian: on POSIX LC_ALL, else LC_MESSAGES, else
// LANG begins with "ru"; on Windows the user's interface language.
bool userLanguageIsRussian();

// Whether the character set text is shown in has Cyrillic letters: the
// locale's on POSIX; always on Windows.
bool canShowCyrillic();

// Windows-1251 text (the program's own messages) as the host shows it: in
// the locale's character set on POSIX, '?' for what it lacks; in UTF-8 on
// Windows.
std::string userText(const std::string& windows1251);

// Whether standard output is a terminal (on Windows a console), where a
// person reads the outcome lines rather than a script.
bool outputIsTerminal();

// Writes text to standard output (or error): as it is on POSIX; on Windows
// UTF-8 that goes to a console window as its characters, elsewhere as it is.
// False when not all of it could be written (a full disk, a closed pipe).
bool writeText(bool toError, const std::string& text);

// The console rows one statement's run left (the console's own bytes, each
// row ended by '\n', as the detached console kept them), with the name its
// outcome line gives the statement. Where the outcome lines are what the
// user sees of the runs, their WHAT says it and this does nothing; the page
// also draws the rows on its 80x25 screen.
void statementConsole(const std::string& shown, const std::vector<std::uint8_t>& rows);

// One statement's outcome, handed over just before its line (`line`, ended
// by '\n') is written: its kind, and its report's path when it is done
// (the report is in place), else empty. Where the outcome lines on
// standard output are what the user sees, this does nothing; the page
// takes each outcome from here, with the report it offers.
void statementOutcome(OutcomeKind kind, const std::string& line, const std::string& report);

}  // namespace tolvek::os
