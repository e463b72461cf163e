// Fuzz target of the FWX reader (seeds: fuzz/fwx).
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "exchange/FwxImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("fwx");
    CDatabase& db = fixture.Fresh();
    const auto file = fixture.Input(data, size, "in.fwx");
    std::FILE* log = fixture.OpenLog();
    ImportFwxFile(db, file, log, false,
                  [](const std::string&, const std::string&, const std::string&) { return 0; });
    fuzz::CheckWeatherImport(db, fixture.CloseLog());
    return 0;
}
