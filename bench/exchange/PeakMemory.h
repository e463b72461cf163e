// The peak resident memory of the benchmark program, as Linux counts it: reset before a measured
// run, read after it, so that a counter can report what one import needed at most.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace exchange_bench
{

// Makes the peak the memory resident now (a write of "5" to /proc/self/clear_refs).
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset, in MiB (VmHWM of /proc/self/status); 0 when
// the system does not tell.
inline double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
        {
            std::istringstream in(line.substr(6));
            double kib = 0;
            in >> kib;
            return kib / 1024.0;
        }
    return 0.0;
}

} // namespace exchange_bench
