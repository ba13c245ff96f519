// SPDX-License-Identifier: MIT
// Each step gives the room of the texts it made back when it is done with
// them, so the next step finds the store as the step before found it: a
// store with exactly the room a step needs lets it run again and again, one
// byte less fails with 14 where the step always failed. A run's texts have
// no destructor, so a step that forgot to give its room back shows here as
// a second round that no longer fits.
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
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

// A line of the phone block's head: the phone label (the marker and 14
// bytes), then the call sheet's title.
const std::string titleLine = fixtures::phoneMarker + " 3452 41-27-93  " + fixtures::titleMarker;
const std::string label = titleLine.substr(0, 22);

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
    // The new label is made while the old one is held, then replaces it.
    {"phone line of the head", titleLine, 22, Location::phoneLabelSlice,
     [](const Text& line, ConversionState& state) {
       state.lineCount = 0;
       lineStep(line, state);
     }},
    {"page header", titleLine, 22 + 59 + 70 + 92, Location::pageLineJoinLabel,
     [](const Text& line, ConversionState& state) { pageHeaderStep(line, 1, state); }},
};

// Runs the case's step `rounds` times, as a run inside the process, with
// exactly `room` bytes free for it once the report's slot, the phone label
// and the line are held. Those are made out here, so that a failed step's
// end jumps over no object of the test. Gives the run's exit status, -1
// when every round returned.
int runWithRoom(const RoomCase& c, std::int32_t room, int rounds) {
  fake::resetWorld();
  openForWriting(reportSlot, Text::literal("R.TXT"), testSite);
  ConversionState state;
  assign(state.phoneLabel, textOf(label), testSite);
  const HeldText line = textOf(c.line);
  const std::int32_t filler = storeSize - storeInUse() - room;
  storeTake(filler, testSite);
  const int status = testing_support::exitStatusOf([&] {
    for (int i = 0; i < rounds; ++i) {
      c.round(line, state);
    }
  });
  if (status == -1) {
    storeGive(filler);
    state.phoneLabel.release();
    closeSlot(reportSlot, testSite);
  }
  return status;
}

TEST(StoreRoom, aStepWithExactlyItsRoomRunsAgainAndAgain) {
  for (const RoomCase& c : roomCases) {
    SCOPED_TRACE(c.step);
    const int status = runWithRoom(c, c.room, 3);
    EXPECT_EQ(status, -1) << fake::stringOf(fake::world().standardError);
    EXPECT_EQ(storeInUse(), 0);
  }
}

TEST(StoreRoom, oneByteShortFailsWith14WhereTheStepAlwaysFailed) {
  for (const RoomCase& c : roomCases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(runWithRoom(c, c.room - 1, 1), 14);
    EXPECT_EQ(fake::stringOf(fake::world().standardError),
              fixtures::failureRows(14, locationNumber(c.failsAt)));
  }
}

}  // namespace

}  // namespace tolvek
