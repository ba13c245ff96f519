// SPDX-License-Identifier: MIT
// The contract world of the fake backend: its in-memory map of files, its
// links and its standard streams.
#include "contract_world.h"
#include "fake/fake_os.h"

namespace tolvek::contract {

void reset() {
  fake::resetFakeSystem();
}

void clear() {
  fake::resetFakeSystem();
}

void makeFile(const std::string& name, const std::string& bytes) {
  fake::putFile(name, bytes);
}

void makeReadOnly(const std::string& name) {
  fake::putFile(name, fake::fileContent(name), true);
}

void makeFolder(const std::string& name) {
  fake::world().folders.insert(name);
}

void holdAsAnotherRun(const std::string& name, bool writing) {
  fake::world().heldByAnotherRun[name] = writing;
}

void releaseHolds() {
  fake::world().heldByAnotherRun.clear();
}

void standardInputFrom(const std::string& name) {
  fake::world().standardInputFile = name;
}

std::optional<std::string> bytesOf(const std::string& name) {
  // By the exact key: a lookup ignoring case would hide a second file.
  const auto found = fake::world().files.find(name);
  if (found == fake::world().files.end()) {
    return std::nullopt;
  }
  return fake::stringOf(found->second.bytes);
}

HostRules hostRules() {
  HostRules rules;
  rules.namesIgnoreCase = fake::world().namesIgnoreCase;  // as the host it is built for
  rules.symbolicLinks = true;
  return rules;
}

void makeLink(const std::string& name, const std::string& target) {
  fake::world().links[name] = target;
}

void makeHidden(const std::string&) {}

namespace {
bool capturingError = false;
}  // namespace

void captureStandardStream(bool error, bool) {
  capturingError = error;
  (error ? fake::world().standardError : fake::world().standardOutput).clear();
}

std::string capturedOutput() {
  return fake::stringOf(capturingError ? fake::world().standardError
                                       : fake::world().standardOutput);
}

}  // namespace tolvek::contract
