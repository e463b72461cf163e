/*
 * Carries the pocket-card settings between the database row, the dialog's form and the copy kept
 * with a saved run, and builds the query behind the fire picker. FormFromSettings fills a form
 * from the row; the validators answer with a message or an empty text; SavePocketCardForm passes
 * the form through WriteColumns, for a recorded run's copy first and then for the settings row.
 * Both writes read the same settings record set, which has to stand on its row beforehand. The
 * picker turns association rows and the working set's dates into a filter, then into an open,
 * sorted record set.
 */
#include "projections/PocketCardSettings.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "projections/PocketCardSet.h"
#include "runs/RunSave.h"
#include "runs/RunSets.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace
{

// Strips blanks, tabs and line ends from both ends and keeps those inside: in "  a b " the first
// kept position is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain. Text made of nothing else
// gives an empty string.
std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Removes trailing blanks alone; leading blanks and tabs stay, unlike in Trimmed.
std::string RightTrimmed(const std::string& text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The columns the settings row and the saved run's copy share. With `shown` (the form as the
// dialog opened), a field the user left as it was takes the settings row's stored column, null
// included, instead of the control's value: nothing the user did not change is rewritten.
template <typename Set>
void WriteColumns(Set& s, const PocketCardForm& form, const std::string& index,
                  const COleDateTime& now, const CPocketCardSet& stored,
                  const PocketCardForm* shown)
{
    // The null flag is looked up by the address of the member, so `field` and `storedField` must
    // be references to the record sets' own members, never to copies.
    auto put = [&](auto& field, const auto& storedField, bool changed, const auto& value)
    {
        if (changed)
        {
            field = value;
            // A column that was null until now would stay marked null without this, whatever value
            // it was given.
            s.SetFieldNull(&field, false);
        }
        else
        {
            field = storedField;
            s.SetFieldNull(&field, stored.IsFieldNull(&storedField));
        }
    };
    // Without `shown` there is nothing to compare with, so each field counts as changed and is
    // written from the form.
    const auto differs = [shown, &form](auto member)
    { return !shown || member(form) != member(*shown); };
    // The comparison is on the variable's id, while the column receives its name.
    put(s.m_Index, stored.m_Index, differs([](const PocketCardForm& f) { return f.variableId; }),
        index);
    put(s.m_CP, stored.m_CP, differs([](const PocketCardForm& f) { return f.criticalPercentile; }),
        static_cast<long>(form.criticalPercentile));
    // Both sides are trimmed before comparing, so blanks added or lost at the ends do not count as
    // a change and the stored text keeps its padding.
    put(s.m_ExtraVar, stored.m_ExtraVar,
        differs([](const PocketCardForm& f) { return Trimmed(f.extraVar); }),
        Trimmed(form.extraVar));
    put(s.m_FireDangerArea, stored.m_FireDangerArea,
        differs([](const PocketCardForm& f) { return f.area; }), form.area);
    put(s.m_AreaBitmap, stored.m_AreaBitmap,
        differs([](const PocketCardForm& f) { return Trimmed(f.bitmap); }), Trimmed(form.bitmap));
    put(s.m_PastExperience, stored.m_PastExperience,
        differs([](const PocketCardForm& f) { return f.pastExperience; }), form.pastExperience);
    put(s.m_RH, stored.m_RH, differs([](const PocketCardForm& f) { return f.rh; }),
        static_cast<long>(form.rh));
    put(s.m_Temp, stored.m_Temp, differs([](const PocketCardForm& f) { return f.temp; }),
        static_cast<long>(form.temp));
    put(s.m_WindSpeed, stored.m_WindSpeed,
        differs([](const PocketCardForm& f) { return f.windSpeed; }),
        static_cast<long>(form.windSpeed));
    // The threshold that goes with the extra variable is kept in the m_LiveFM column;
    // FormFromSettings reads it back from there.
    put(s.m_LiveFM, stored.m_LiveFM,
        differs([](const PocketCardForm& f) { return f.extraThreshold; }),
        static_cast<long>(form.extraThreshold));
    put(s.m_Year1, stored.m_Year1, differs([](const PocketCardForm& f) { return f.year1; }),
        static_cast<long>(form.year1));
    put(s.m_Year2, stored.m_Year2, differs([](const PocketCardForm& f) { return f.year2; }),
        static_cast<long>(form.year2));
    // Pointers to the members let one loop serve the three fires and still give `put` the real
    // field addresses that the null flags need.
    std::string* names[3] = {&s.m_Fire1, &s.m_Fire2, &s.m_Fire3};
    COleDateTime* dates[3] = {&s.m_Fire1Date, &s.m_Fire2Date, &s.m_Fire3Date};
    double* values[3] = {&s.m_Fire1Value, &s.m_Fire2Value, &s.m_Fire3Value};
    const std::string* storedNames[3] = {&stored.m_Fire1, &stored.m_Fire2, &stored.m_Fire3};
    const COleDateTime* storedDates[3] = {&stored.m_Fire1Date, &stored.m_Fire2Date,
                                          &stored.m_Fire3Date};
    const double* storedValues[3] = {&stored.m_Fire1Value, &stored.m_Fire2Value,
                                     &stored.m_Fire3Value};
    for (int i = 0; i < 3; ++i)
    {
        // Name and date are judged together: a change in either rewrites the name, date and value
        // of that fire, while the other two fires keep their stored columns.
        const bool changed = !shown ||
                             Trimmed(form.fires[i].name) != Trimmed(shown->fires[i].name) ||
                             !(form.fires[i].date == shown->fires[i].date);
        const std::string name = Trimmed(form.fires[i].name);
        // An unnamed fire is stored as one blank, which FormFromSettings trims back to an empty
        // name.
        put(*names[i], *storedNames[i], changed, name.empty() ? std::string(" ") : name);
        put(*dates[i], *storedDates[i], changed,
            form.fires[i].date.IsValid() ? form.fires[i].date : now);
        // The form holds no value for a fire, so a changed one starts again at 0 and an untouched
        // one keeps its stored value.
        put(*values[i], *storedValues[i], changed, 0.0);
    }
    const std::string* storedLines[3] = {&stored.m_Line1, &stored.m_Line2, &stored.m_Line3};
    std::string* lines[3] = {&s.m_Line1, &s.m_Line2, &s.m_Line3};
    // The lines are compared and stored exactly as typed, blanks included.
    for (int i = 0; i < 3; ++i)
        put(*lines[i], *storedLines[i], !shown || form.lines[i] != shown->lines[i], form.lines[i]);
    put(s.m_NWCGStd, stored.m_NWCGStd, differs([](const PocketCardForm& f) { return f.nwcg; }),
        form.nwcg);
    put(s.m_RespAgency, stored.m_RespAgency,
        differs([](const PocketCardForm& f) { return f.respAgency; }), form.respAgency);
}

} // namespace

std::vector<CardVariable> LoadCardVariables(CDatabase& db, int sortOrder)
{
    std::vector<CardVariable> out;
    try
    {
        CClimateSet climate(&db);
        climate.SetSortOrder(sortOrder);
        climate.Open();
        // Trailing blanks are cut here because FindIndexVariable compares whole names. An
        // exception during the loop leaves the variables read before it in `out`.
        for (; !climate.IsEOF(); climate.MoveNext())
            out.push_back({climate.m_VarID, RightTrimmed(climate.m_VariableName)});
    }
    catch (const CDBException&)
    {
        // The lists keep what was read.
    }
    return out;
}

// The first match wins, and `index` must come without trailing blanks to equal a name from
// LoadCardVariables.
int FindIndexVariable(const std::vector<CardVariable>& variables, const std::string& index)
{
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (variables[i].name == index)
            return static_cast<int>(i);
    return -1;
}

int FindExtraVariable(const std::vector<CardVariable>& variables, const std::string& stored)
{
    int found = -1;
    // The loop runs to the end, so a later match replaces an earlier one. Stored text "Wind   "
    // matches the name "Wind" on its first 4 characters. Empty names are skipped because a
    // comparison of 0 characters would match any text.
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (!variables[i].name.empty() &&
            stored.compare(0, variables[i].name.size(), variables[i].name) == 0)
            found = static_cast<int>(i);
    return found;
}

// With data up to 2020 and 2020 as the current year, a working set ending in 2019 is allowed and
// one ending in 2020 is not.
bool YearToDateAllowed(int endYear, int currentYear, int lastDataYear)
{
    return endYear < currentYear && currentYear <= lastDataYear;
}

// variableId is not filled in and stays -1: the row holds the index by name, so the caller has to
// look the id up, for which FindIndexVariable gives a list position.
PocketCardForm FormFromSettings(const CPocketCardSet& s)
{
    PocketCardForm form;
    form.area = Trimmed(s.m_FireDangerArea);
    form.bitmap = Trimmed(s.m_AreaBitmap);
    form.criticalPercentile = static_cast<int>(s.m_CP);
    form.year1 = static_cast<int>(s.m_Year1);
    form.year2 = static_cast<int>(s.m_Year2);
    const std::string* names[3] = {&s.m_Fire1, &s.m_Fire2, &s.m_Fire3};
    const COleDateTime* dates[3] = {&s.m_Fire1Date, &s.m_Fire2Date, &s.m_Fire3Date};
    for (int i = 0; i < 3; ++i)
    {
        form.fires[i].name = Trimmed(*names[i]);
        // The date of an unnamed fire is ignored and stays null, since WriteColumns may have put
        // the date of saving there merely to fill the column.
        if (!form.fires[i].name.empty())
            form.fires[i].date = *dates[i];
    }
    form.lines = {Trimmed(s.m_Line1), Trimmed(s.m_Line2), Trimmed(s.m_Line3)};
    form.windSpeed = static_cast<int>(s.m_WindSpeed);
    form.rh = static_cast<int>(s.m_RH);
    form.temp = static_cast<int>(s.m_Temp);
    form.extraVar = Trimmed(s.m_ExtraVar);
    form.extraThreshold = static_cast<int>(s.m_LiveFM);
    form.pastExperience = s.m_PastExperience;
    form.nwcg = s.m_NWCGStd;
    form.respAgency = Trimmed(s.m_RespAgency);
    return form;
}

std::string ValidatePocketCardForm(const PocketCardForm& form)
{
    if (form.variableId < 0)
        return "ERROR: An Index must be selected.\n";
    if (RightTrimmed(form.area).empty())
        return "ERROR: Area name must be filled in.\n";
    if (form.respAgency.empty())
        return "ERROR: Responsible Agency can not be blank.\n";
    // The length is counted in bytes of the string: 35 pass, 36 do not.
    if (form.respAgency.size() > 35)
        return "ERROR: Responsible Agency field is limited to 35 characters.\n";
    return {};
}

std::string MissingBitmapQuestion(const std::string& path)
{
    const std::string trimmed = Trimmed(path);
    if (trimmed.empty())
        return {};
    // With the error code, a path that cannot be examined counts as not found instead of throwing.
    // A folder also leads to the question, as it is no regular file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(trimmed, ec))
        return {};
    return "Error: Can't find file:\n" + trimmed + "\n\nContinue Pocket Card generation?";
}

int SavePocketCardForm(CCorvathSet& workingSet, CPocketCardSet& settings,
                       const PocketCardForm& form, bool recordRun, const COleDateTime& now,
                       const PocketCardForm* shown)
{
    // The run's copy and the variable list use the same connection as the settings row.
    CDatabase* db = settings.m_pDatabase;
    bool recorded = false;
    if (recordRun)
    {
        CRunSave save(&workingSet);
        recorded = save.SaveRun("Pocket Card", &workingSet);
        // s_nCurrentRunID is used for this save only after SaveRun has succeeded; if it fails, the
        // run's copy is skipped and the settings row is still updated.
        if (recorded)
        {
            save.SaveClimateOptions(&workingSet);
            save.SaveFireOptions(&workingSet);
            save.SaveReportOption(CRunSave::s_nCurrentRunID, 7, 0, "", "", &workingSet);
        }
    }

    // The name of the chosen variable, as the climate options hold it.
    std::string index = settings.m_Index;
    {
        // If no variable matches, `index` keeps the name already in the settings row. VarID counts
        // from 1 and variableId from 0, so id 3 looks for VarID 4.
        CClimateSet climate(db);
        climate.SetSortOrder(0);
        climate.Open();
        for (; !climate.IsEOF(); climate.MoveNext())
            if (climate.m_VarID == form.variableId + 1)
            {
                index = RightTrimmed(climate.m_VariableName);
                break;
            }
    }

    int written = 0;
    if (recorded)
    {
        const int runId = CRunSave::s_nCurrentRunID;
        CRunPocketCardSet run(db);
        char filter[64];
        std::snprintf(filter, sizeof filter, "[runID] = %d", runId);
        run.m_strFilter = filter;
        run.Open();
        // Both ends at once mean an empty set: the run has no copy yet and gets a new row,
        // otherwise its existing row is changed.
        if (run.IsBOF() && run.IsEOF())
            run.AddNew();
        else
            run.Edit();
        run.m_runID = runId;
        run.m_varID = form.variableId;
        // `settings` has not been edited yet, so it still supplies the stored columns for the
        // fields the user left alone.
        WriteColumns(run, form, index, now, settings, shown);
        // The station key and band percentages are not part of the form, so they come straight
        // from the settings row.
        run.m_SIGStation = settings.m_SIGStation;
        run.m_pcRyVal = settings.m_pcRyVal;
        run.m_pcGyVal = settings.m_pcGyVal;
        run.m_pcYVal = settings.m_pcYVal;
        for (void* field :
             std::initializer_list<void*>{&run.m_runID, &run.m_varID, &run.m_SIGStation,
                                          &run.m_pcRyVal, &run.m_pcGyVal, &run.m_pcYVal})
            run.SetFieldNull(field, false);
        run.Update();
        run.Close();
        written = runId;
    }

    // The settings row is written last, so an exception while writing the run's copy leaves it
    // unchanged.
    settings.Edit();
    // Target and stored set are the same object here: an unchanged field is assigned to itself and
    // keeps its null flag.
    WriteColumns(settings, form, index, now, settings, shown);
    settings.Update();
    return written;
}

std::string ValidateBands(int red, int yellow, int green)
{
    // The range is tested before the sum, because 120, -40 and 20 also add up to 100.
    for (int v : {red, yellow, green})
        if (v < 0 || v > 100)
            return "ERROR: Percents must be in range 0 - 100!";
    if (red + yellow + green != 100)
        return "ERROR: Percents must sum to 100!";
    return {};
}

// Nothing is checked here, so ValidateBands has to be passed first. The set must stand on the
// settings row.
void SaveBands(CPocketCardSet& settings, int red, int yellow, int green)
{
    settings.Edit();
    settings.m_pcGyVal = green;
    settings.m_pcRyVal = red;
    settings.m_pcYVal = yellow;
    settings.Update();
}

bool FirePickerFilter(CDatabase& db, const CCorvathSet& workingSet, std::string& filter,
                      std::string& message)
{
    const std::string& key = workingSet.m_SIGStation;
    const std::string associationKey = filters::AssociationKey(key);
    CFireAssocSet assoc(&db);
    assoc.m_strFilter = filters::EqualsText("SIG/Station", associationKey);
    assoc.Open();
    if (assoc.IsBOF() && assoc.IsEOF())
    {
        message = "ERROR:No fire associations specified.";
        return false;
    }
    std::vector<filters::Association> rows;
    for (; !assoc.IsEOF(); assoc.MoveNext())
    {
        filters::Association row;
        // A null column leaves the id at its initial value, so AssociationClause can tell it from
        // a named one.
        if (!assoc.IsFieldNull(&assoc.m_SubunitID))
            row.subunitId = assoc.m_SubunitID;
        if (!assoc.IsFieldNull(&assoc.m_UnitID))
            row.unitId = assoc.m_UnitID;
        if (!assoc.IsFieldNull(&assoc.m_RegionID))
            row.regionId = assoc.m_RegionID;
        rows.push_back(row);
    }
    assoc.Close();
    // Rows that name no region, unit or subunit add no condition (and no dangling " or ").
    const std::string units = filters::AssociationClause(rows);
    std::string dates;
    workingSet.BuildDateFilter(dates, "Discovery", false, false);
    // The parentheses keep an " or " among the units from escaping the date condition, since "and"
    // binds tighter in SQL. With neither part present the filter is empty.
    if (units.empty())
        filter = dates;
    else if (dates.empty())
        filter = units;
    else
        filter = "(" + units + ") and (" + dates + ")";
    return true;
}

// On success `fires` is left open for the caller; on failure it is either never opened or closed
// again here.
bool OpenPickerFires(CDatabase& db, const CCorvathSet& workingSet, CFireEditSet& fires,
                     std::string& message)
{
    std::string filter;
    if (!FirePickerFilter(db, workingSet, filter, message))
        return false;
    fires.m_strFilter = filter;
    fires.m_strSort = PickerSort(0);
    fires.Open();
    if (fires.IsBOF() && fires.IsEOF())
    {
        fires.Close();
        message = "Error: No fires found for specified associations.\nCheck your working set "
                  "data years and annual filter.";
        return false;
    }
    return true;
}

// The result goes into m_strSort as it stands. Unknown orders fall back to the discovery date.
const char* PickerSort(int order)
{
    switch (order)
    {
    case 1:
        return "[FireName]";
    case 2:
        return "[TotalAcres] DESC";
    default:
        return "[Discovery]";
    }
}

// `row` counts from 0 and is shown from 1. "%g" keeps six significant digits and drops trailing
// zeros: 120.0 shows as 120, 0.25 as 0.25 and 1234567 as 1.23457e+06.
std::array<std::string, 4> PickerRow(int row, const CFireEditSet& fire)
{
    char acres[32];
    std::snprintf(acres, sizeof acres, "%g", fire.m_TotalAcres);
    return {std::to_string(row + 1),
            fire.m_Discovery.IsValid() ? fire.m_Discovery.Format("%m/%d/%y") : std::string(), acres,
            Trimmed(fire.m_FireName)};
}
