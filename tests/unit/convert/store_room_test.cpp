// SPDX-License-Identifier: MIT
// What each step holds in the store at its peak: the texts it makes lie at
// the arena's top until the run sequence rewinds it after the line, and a
// held text counts its length. A store with exactly that room lets the step
// run again and again, one rewind after each; one byte less fails with 14
// where the step always fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "convert/conversion.h"
#include "convert/page_header.h"
#include "fake/fake_run.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "files/slots.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/fixtures.h"
#include "support/text_of.h"
#include "text/held_text.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

// A line of the phone block's head: the phone label (the marker and 14
// bytes), then the call sheet's title.
const std::string titleLine = fixtures::phoneMarker + " 3452 41-27-93  " + fixtures::titleMarker;
const std::string label = titleLine.substr(0, 22);
const std::string callLine = "01.03.2026 10:15:07" + std::string(80, 'c');

struct RoomCase {
  const char* step;
  std::string line;   // the line the step is given
  std::int32_t room;  // what one round of the step holds at its peak
  Location failsAt;   // with one byte less
  // One round of the step over the line; the state is kept between rounds,
  // as one run keeps it between lines.
  std::function<void(const Text& line, ConversionState& state)> round;
};

const RoomCase roomCases[] = {
    {"information line", "  " + fixtures::infoMarker + std::string(80, 'i'), 60,
     Location::infoLineSlice,
     [](const Text& line, ConversionState& state) {
       state.lineCount = 40;
       state.stage = 2;
       lineStep(line, state);
     }},
    {"balance line", fixtures::balanceMarker + std::string(60, 'b'), 46, Location::balanceLineLeft,
     [](const Text& line, ConversionState& state) {
       state.lineCount = 80;
       state.stage = 0;
       lineStep(line, state);
     }},
    // The new label is sliced, then held: its 22 bytes are taken before
    // the old label's are given back.
    {"phone line of the head", titleLine, 22 + 22, Location::phoneLabelSlice,
     [](const Text& line, ConversionState& state) {
       state.lineCount = 0;
       lineStep(line, state);
     }},
    {"page header", titleLine, 22 + 59 + 70 + 92, Location::pageLineJoinLabel,
     [](const Text& line, ConversionState& state) { pageHeaderStep(line, 1, state); }},
    {"call line", callLine, 94, Location::callFieldDate,
     [](const Text& line, ConversionState& state) {
       state.lineCount = 90;
       state.stage = 2;
       lineStep(line, state);
     }},
};

// Runs the case's step `rounds` times, each followed by the run sequence's
// rewind, as a run inside the process, with exactly `room` bytes free for
// it once the report's slot, the phone label and the line are held. Those
// are made out here, so that a failed step's end jumps over no object of
// the test. Gives the run's exit status, -1 when every round returned.
int runWithRoom(const RoomCase& c, std::int32_t room, int rounds) {
  fake::resetWorld();
  openForWriting(reportSlot, Text::literal("R.TXT"), testSite);
  ConversionState state;
  assign(state.phoneLabel, textOf(label), testSite);
  const Text line = textOf(c.line);
  const ArenaMark lineStart = arenaMark();
  const std::int32_t filler = storeSize - storeInUse() - room;
  storeTake(filler, testSite);
  const int status = testing_support::exitStatusOf([&] {
    for (int i = 0; i < rounds; ++i) {
      c.round(line, state);
      rewindArena(lineStart);
    }
  });
  if (status == -1) {
    storeGive(filler);
    assign(state.phoneLabel, Text(), testSite);
    closeSlot(reportSlot, testSite);
  }
  return status;
}

TEST(StoreRoom, aStepWithExactlyItsRoomRunsAgainAndAgain) {
  for (const RoomCase& c : roomCases) {
    SCOPED_TRACE(c.step);
    const int status = runWithRoom(c, c.room, 3);
    EXPECT_EQ(status, -1) << fake::stringOf(fake::world().standardError);
    // The slot and the label gave their room back; the arena holds the
    // test's own two texts.
    EXPECT_EQ(storeInUse(), static_cast<std::int32_t>(label.size() + c.line.size()));
    EXPECT_EQ(arenaInUse(), storeInUse());
  }
}

TEST(StoreRoom, oneByteShortFailsWith14AtTheTakeThatFindsNoRoom) {
  for (const RoomCase& c : roomCases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(runWithRoom(c, c.room - 1, 1), 14);
    EXPECT_EQ(fake::stringOf(fake::world().standardError),
              fixtures::failureRows(14, locationNumber(c.failsAt)));
  }
}

}  // namespace

}  // namespace tolvek
