// The lines of a report text without the ones that tell when it was written, for comparing two
// reports made at different times: the "printed on:" line and the version stamp ("CV+" and the
// program version, date and minute).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace apptest
{

inline std::vector<std::string> LinesWithoutTimes(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("printed on:") == std::string::npos && line.rfind("CV+", 0) != 0)
            lines.push_back(line);
    return lines;
}

} // namespace apptest
