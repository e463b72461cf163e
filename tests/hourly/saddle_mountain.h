// A year of real hourly weather for the stick-model tests: Saddle Mountain, WA, 2020, with the
// measured 10-hour fuel stick (tests/data/raws/SOURCES.md). Hours without temperature,
// humidity or solar radiation are left out.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace saddlemountain
{

struct HourRow
{
    int y, mo, d, h; // UTC
    double tempC, rh, precipMm, solar, stick10h;
    bool hasStick;
};

inline std::vector<HourRow> Read()
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) +
                     "/raws/rawsmet_wrcc_waWSAD_saddle_mountain_2020.csv");
    std::vector<HourRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            f.push_back(cell);
        f.resize(11);
        if (f[1].empty() || f[2].empty() || f[8].empty())
            continue;
        HourRow r{};
        std::sscanf(f[0].c_str(), "%d-%d-%dT%d", &r.y, &r.mo, &r.d, &r.h);
        r.tempC = std::stod(f[1]);
        r.rh = std::stod(f[2]);
        r.precipMm = f[7].empty() ? 0.0 : std::stod(f[7]);
        r.solar = std::stod(f[8]);
        r.hasStick = !f[9].empty();
        r.stick10h = r.hasStick ? std::stod(f[9]) : 0.0;
        rows.push_back(r);
    }
    return rows;
}

} // namespace saddlemountain
