// SPDX-License-Identifier: MIT
// Test hook of the POSIX character set: a test that gives each of its runs
// in one process another locale has the user's set learned again, as a new
// process would learn it (posix_charset.h).
#pragma once

namespace tolvek::posix {

// The next userCharset() learns the set from the environment again.
void learnUserCharsetAgain();

}  // namespace tolvek::posix
