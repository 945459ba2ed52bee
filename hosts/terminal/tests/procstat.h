// What /proc tells of a process the tests started: its state letter (R, S,
// T for stopped, ...), the CPU time it used and the bytes it read.
#pragma once
#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace terminal::termtest {

struct ProcStat {
    char state = '?';  // '?' once the process is gone
    long ticks = 0;    // user and system CPU time, in clock ticks
};

inline ProcStat procstat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProcStat stat;
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return stat;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    long utime = 0, stime = 0;
    fields >> stat.state;
    for (int i = 0; i < 10; i++) fields >> skip;  // ppid .. cmajflt
    fields >> utime >> stime;
    stat.ticks = utime + stime;
    return stat;
}

// All the bytes `pid` has read so far, from files, pipes and its terminal
// alike; -1 once it is gone.
inline long bytesread(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    for (long n; in >> key >> n;)
        if (key == "rchar:") return n;
    return -1;
}

}  // namespace terminal::termtest
