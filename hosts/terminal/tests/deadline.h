// How long the tests that drive the real editor wait for what it should show
// or do. Generous, as a loaded machine or a sanitizer build may keep it from
// running for seconds; only a test that is failing anyway waits it out.
#pragma once

namespace terminal::termtest {

inline constexpr int DEADLINE_MS = 20000;

}  // namespace terminal::termtest
