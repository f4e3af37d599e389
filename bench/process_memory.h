#pragma once
// The memory of a process as the kernel counts it, for the whole-program benchmarks.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace lumo::bench {

// The peak resident set (VmHWM) of `pid` so far, in megabytes; negative when the
// process is gone.
inline double peakMemoryMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

}  // namespace lumo::bench
