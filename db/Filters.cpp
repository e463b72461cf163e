#include "db/Filters.h"

#include <cctype>
#include <cstdio>

#include "db/Database.h"
#include "platform/TextCoding.h"

int MonthFromName(const std::string& name)
{
    static const char* const kNames[] = {"January",   "February", "March",   "April",
                                         "May",       "June",     "July",    "August",
                                         "September", "October",  "November"};
    for (int m = 0; m < 11; ++m)
    {
        const char* candidate = kNames[m];
        std::size_t k = 0;
        while (k < name.size() && candidate[k] != '\0' &&
               std::tolower(static_cast<unsigned char>(name[k])) ==
                   std::tolower(static_cast<unsigned char>(candidate[k])))
            ++k;
        if (k == name.size() && candidate[k] == '\0')
            return m + 1;
    }
    return 12;
}

namespace filters
{

namespace
{

std::string Format(const char* format, auto... args)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < static_cast<int>(sizeof buffer))
        return std::string(buffer, n < 0 ? 0 : static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string CutAndTrim(const std::string& text, std::size_t width)
{
    // Characters, not bytes: a letter beyond ASCII is one character and never cut in two.
    // A key is kept composed: a letter typed decomposed is the key of its composed twin.
    std::string out = textcoding::FirstCharacters(textcoding::Composed(text), width);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

std::string DateCondition(const std::string& column, long y1, long y2, int startMonth,
                          long startDay, int endMonth, long endDay, bool yearsOnly,
                          bool outsideYears)
{
    const char* c = column.c_str();
    std::string out = outsideYears
                          ? Format("(Year([%s]) < %ld or Year([%s]) > %ld)", c, y1, c, y2)
                          : Format("(Year([%s]) >= %ld and Year([%s]) <= %ld)", c, y1, c, y2);
    if (yearsOnly)
        return out;

    const int m1 = startMonth;
    const int m2 = endMonth;
    const long d1 = startDay;
    const long d2 = endDay;
    // The window wraps when its first day falls after its last day in the calendar of 1993.
    const bool wraps = m1 > m2 || (m1 == m2 && d1 > d2);
    if (wraps && m1 != m2)
    {
        out += Format(" and ((Month([%s]) > %d or Month([%s]) < %d)", c, m1, c, m2);
        out += Format(" or (Month([%s]) = %d and Day([%s]) >= %ld) or (Month([%s]) = %d and "
                      "Day([%s]) <= %ld))",
                      c, m1, c, d1, c, m2, c, d2);
    }
    else if (wraps)
    {
        out += Format(" and ((Month([%s]) > %d or Month([%s]) < %d)", c, m1, c, m2);
        out += Format(" or (Month([%s]) = %d and Day([%s]) >= %ld or Day([%s]) <= %ld))", c, m1, c,
                      d1, c, d2);
    }
    else if (m1 != m2)
    {
        out += Format(" and ((Month([%s]) > %d and Month([%s]) < %d)", c, m1, c, m2);
        out += Format(" or (Month([%s]) = %d and Day([%s]) >= %ld) or (Month([%s]) = %d and "
                      "Day([%s]) <= %ld))",
                      c, m1, c, d1, c, m2, c, d2);
    }
    else
    {
        out += Format(" and Month([%s]) = %d and Day([%s]) >= %ld and Day([%s]) <= %ld", c, m1, c,
                      d1, c, d2);
    }
    return out;
}

std::string StationKey(const std::string& id)
{
    return CutAndTrim(id, 6);
}

std::string SigKey(const std::string& name)
{
    return CutAndTrim(name, 20);
}

bool IsSigEntry(std::string_view sigStation)
{
    return textcoding::Characters(sigStation) > 6;
}

std::string AssociationKey(const std::string& sigStation)
{
    if (IsSigEntry(sigStation))
        return SigKey(sigStation.substr(6));
    return StationKey(sigStation);
}

std::string EqualsText(const std::string& column, const std::string& value)
{
    return "[" + column + "] = " + SqlQuote(value);
}

std::string StationDateRange(const std::string& stationId, const std::string& fromIso,
                             const std::string& toIso)
{
    return EqualsText("StationID", StationKey(stationId)) +
           " and [ObsDate] >= " + SqlQuote(fromIso) + " and [ObsDate] <= " + SqlQuote(toIso);
}

std::string AssociationClause(const std::vector<Association>& rows)
{
    std::string out;
    int count = 0;
    for (const Association& row : rows)
    {
        std::string term;
        if (row.subunitId)
            term = Format("[SubunitID] = %ld", *row.subunitId);
        else if (row.unitId)
            term = Format("[UnitID] = %ld", *row.unitId);
        else if (row.regionId)
            term = Format("[RegionID] = %ld", *row.regionId);
        else
            continue; // names no agency unit
        if (count > 0)
            out += " or ";
        out += term;
        ++count;
    }
    return out;
}

std::string CauseClause(long causeType, long causeMask)
{
    if (causeType == 1)
        return " and [StatisticalCause] = 1";
    if (causeType != 2)
        return {};
    if (causeMask <= 1)
        return " and [StatisticalCause] > 1";

    // The DOI agencies 2 to 5 record the mask's causes under their own codes (Smoking,
    // Children and Miscellaneous keep theirs; 0: no code); every other agency records ORVA codes.
    static const int kDoiAgencies[20] = {0, 6, 3, 2, 4, 7, 5, 8, 9, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string out = " and ((([AgencyID] = 1 OR [AgencyID] > 5) AND ([StatisticalCause]=99";
    for (int b = 1; b <= 19; ++b)
        if (causeMask & (1L << b))
            out += Format(" OR [StatisticalCause] = %d", b + 1);
    out += ")) OR ([AgencyID] > 1 AND [AgencyID] < 6 AND ([StatisticalCause]=99";
    for (int b = 1; b <= 19; ++b)
        if ((causeMask & (1L << b)) && kDoiAgencies[b] != 0)
            out += Format(" OR [StatisticalCause] = %d", kDoiAgencies[b]);
    out += ")))";
    return out;
}

} // namespace filters
