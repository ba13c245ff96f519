// SPDX-License-Identifier: MIT
#include "statement_mode/summary.h"

#include "statement_mode/messages.h"

namespace tolvek {

void countOutcome(Summary& summary, bool done, const std::string& line) {
  ++summary.total;
  if (done) {
    ++summary.done;
  } else if (summary.notDone.size() < summaryLines) {
    summary.notDone.push_back(line);
  } else {
    ++summary.more;
  }
}

std::string summaryText(const Summary& summary) {
  std::string text =
      "\n" + messageFor(Message::summaryDone,
                        std::to_string(summary.done) +
                            messageFor(Message::summaryOf, std::to_string(summary.total)));
  if (summary.notDone.empty()) {
    return text;
  }
  text += messageFor(Message::summaryNotDone);
  for (const std::string& line : summary.notDone) {
    text += "  " + line;
  }
  if (summary.more > 0) {
    text += "  " + messageFor(Message::summaryMore, std::to_string(summary.more));
  }
  return text;
}

}  // namespace tolvek
