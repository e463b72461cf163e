// Fuzz target of the WRCC RAWS reader (seeds: fuzz/wrcc), for a station the database holds.
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "exchange/WrccImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("wrcc");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO [WxStation] ([StationID],[Name],[RegSchedObs]) VALUES "
                     "('452701','SADDLE MOUNTAIN',13)");
    const auto file = fixture.Input(data, size, "in.dat");
    std::FILE* log = fixture.OpenLog();
    ImportWrccFile(db, file, log, "452701", false);
    fuzz::CheckWeatherImport(db, fixture.CloseLog());
    return 0;
}
