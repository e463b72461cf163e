// Fuzz target of the FWS short fire reader (seeds: fuzz/fws_short), every fire type chosen. Its
// files may give longitudes from -360 to 360.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/FwsShortImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("fws_short");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (60, 5, '10000 "
                     "Pacific'), (61, 5, '20000 Southwest'); INSERT INTO FireUnits (UnitID, "
                     "RegionID, Name) VALUES (5001, 61, '21234 Bosque del Apache')");
    const auto file = fixture.Input(data, size, "in.txt");
    std::FILE* log = fixture.OpenLog();
    FireRunCounts counts;
    ReadFwsShortFile(
        db, file, log,
        [](FireTypeFilter& f)
        {
            f = FireTypeFilter::All();
            return true;
        },
        counts);
    fuzz::CheckFireImport(db, fixture.CloseLog(), 360);
    return 0;
}
