// Fuzz target of the user-defined fire layouts (seeds: fuzz/generic_fire). The layout reads
// region, unit, subunit, fire number, discovery date and time, acres, cause, name, latitude,
// longitude, state, county and containment date; a first line "#!delimiter=D date=F time=T dup=U"
// chooses the delimiter, formats and duplicate handling (the reader passes over "#" lines).
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/GenericFireImport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
GenericFireLayout LayoutOf(const std::uint8_t* data, std::size_t size)
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfRegion,        kGfUnit,          kGfSubunit,    kGfFireNumber,
                     kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres, kGfStatisticalCause,
                     kGfFireName,      kGfLatitude,      kGfLongitude,  kGfState,
                     kGfCounty,        kGfContainDate};
    const std::string head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 128));
    if (head.rfind("#!", 0) != 0)
        return layout;
    const std::string line = head.substr(0, head.find('\n'));
    auto number = [&line](const char* key, int fallback, int high)
    {
        const std::size_t at = line.find(key);
        if (at == std::string::npos)
            return fallback;
        const long v = std::strtol(line.c_str() + at + std::strlen(key), nullptr, 10);
        return v >= 0 && v <= high ? static_cast<int>(v) : fallback;
    };
    layout.delimiter = number("delimiter=", 1, 2);
    layout.dateFormat = number("date=", 0, 2);
    layout.timeFormat = number("time=", 0, 1);
    layout.dupHandling = number("dup=", 0, 1);
    return layout;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("generic_fire");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'County', 0); "
                     "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'N1 "
                     "North'), (101, 7, 'S1 South'); INSERT INTO FireUnits (UnitID, RegionID, "
                     "Name) VALUES (5000, 100, 'AB Alder Basin')");
    const auto file = fixture.Input(data, size, "in.csv");
    std::FILE* log = fixture.OpenLog();
    GenericFireImport import(db, LayoutOf(data, size));
    import.ImportFile(file, log);
    fuzz::CheckFireImport(db, fixture.CloseLog());
    return 0;
}
