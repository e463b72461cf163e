// Fuzz target of the FW9/FW13 reader (seeds: fuzz/fw13).
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "exchange/WxImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("fw13");
    CDatabase& db = fixture.Fresh();
    const auto file = fixture.Input(data, size, "in.fw13");
    std::FILE* log = fixture.OpenLog();
    CWxImport reader(db);
    reader.SetWrccChoice([](const std::string&, const std::string&, const std::string&)
                         { return 0; });
    reader.ImportFw9Fw13File(file, log);
    fuzz::CheckWeatherImport(db, fixture.CloseLog());
    return 0;
}
