// Fuzz target of the user-defined weather layouts (seeds: fuzz/generic_wx). A first line
// "#!fields=0,1,2,... delimiter=D date=F time=T dup=U" chooses the layout (the reader itself
// passes over "#" lines); without it, or with what a mutation left of it, the defaults below.
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "exchange/GenericWxImport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
genericwx::Layout LayoutOf(const std::uint8_t* data, std::size_t size)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp,  fRh,           fWindDir,  fWindSpeed,
                     fTempMax,   fTempMin, fRhMax,   fRhMin, fPrecipAmount, fRainGauge};
    const std::string line = fuzz::Directive(data, size);
    if (line.empty())
        return layout;
    layout.delimiter = fuzz::DirectiveNumber(line, "delimiter=", 1, 2);
    layout.dateFormat = fuzz::DirectiveNumber(line, "date=", 0, 2);
    layout.timeFormat = fuzz::DirectiveNumber(line, "time=", 0, 1);
    layout.dupHandling = fuzz::DirectiveNumber(line, "dup=", 0, 1);
    if (const std::size_t at = line.find("fields="); at != std::string::npos)
    {
        std::vector<int> fields;
        const char* p = line.c_str() + at + 7;
        while (*p >= '0' && *p <= '9')
        {
            char* end = nullptr;
            const long f = std::strtol(p, &end, 10);
            if (f >= 0 && f < kFieldCount &&
                std::find(fields.begin(), fields.end(), static_cast<int>(f)) == fields.end())
                fields.push_back(static_cast<int>(f));
            p = *end == ',' ? end + 1 : end;
        }
        if (!fields.empty())
            layout.fields = fields;
    }
    return layout;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("generic_wx");
    CDatabase& db = fixture.Fresh();
    const genericwx::Layout layout = LayoutOf(data, size);
    genericwx::Defaults defaults;
    defaults.station = "452701";
    const auto file = fixture.Input(data, size, "in.csv");
    std::FILE* log = fixture.OpenLog();
    genericwx::ImportFile(db, file, log, layout, defaults, false);
    fuzz::CheckWeatherImport(db, fixture.CloseLog());
    return 0;
}
