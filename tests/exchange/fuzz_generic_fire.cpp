// Fuzz target of the user-defined fire layouts (seeds: fuzz/generic_fire). The layout reads
// region, unit, subunit, fire number, discovery date and time, acres, cause, name, latitude,
// longitude, state, county and containment date; a first line "#!delimiter=D date=F time=T dup=U"
// chooses the delimiter, formats and duplicate handling (the reader passes over "#" lines).
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/GenericFireImport.h"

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
    const std::string line = fuzz::Directive(data, size);
    layout.delimiter = fuzz::DirectiveNumber(line, "delimiter=", 1, 2);
    layout.dateFormat = fuzz::DirectiveNumber(line, "date=", 0, 2);
    layout.timeFormat = fuzz::DirectiveNumber(line, "time=", 0, 1);
    layout.dupHandling = fuzz::DirectiveNumber(line, "dup=", 0, 1);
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
