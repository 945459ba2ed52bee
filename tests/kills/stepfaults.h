// A fault at the n-th step that changes the disk (a write, truncate, flush,
// rename, removal or change of mode) of the code under test: the process
// ends there as a kill would end it, or that step fails as a full disk would
// make it fail. The steps are the system calls of that name made by the
// editor's library, caught at link time (see CMakeLists.txt).
#pragma once

namespace stepfaults {

enum class Fault { Kill, Fail };

// The exit status of a process that a Kill fault ended.
inline constexpr int KILLED = 77;

// The next `steps` steps go ahead; the one after them meets `fault`. Fail
// faults one step only, then every step goes ahead again.
void arm(long steps, Fault fault);
void disarm();

}  // namespace stepfaults
