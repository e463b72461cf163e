/*
 * Carries station records between the database and a grid of text cells, and answers the questions
 * a window has about its stations: which to list, which years they cover, which SQL selects their
 * observations. Reading turns each field into text. Saving parses the text back, compares it with
 * the row as first read and writes what differs, so the reading and parsing functions must stay
 * inverse to each other. The cell checks are separate from the save, which does not call them: it
 * stores a numeric text it cannot read as 0.
 */
#include "app/core/StationMetadata.h"

#include "calculator/core/CalculatorInputs.h"
#include "db/Database.h"
#include "db/Filters.h"
#include "db/OleDateTime.h"
#include "db/StationSets.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/SowSets.h"
#include "platform/FieldText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace corvath
{

namespace
{

// The shortest text that reads back as the stored value.
template <class T> std::string Number(T value)
{
    return rules::RoundTripText(value);
}

std::string Integer(long value)
{
    return std::to_string(value);
}

std::string Flag(long value)
{
    // A nonzero value of any size shows as "1"; a stored -1 therefore stays -1 unless the user
    // changes the cell.
    return value != 0 ? "1" : "0";
}

// The 16 bits a small integer column keeps.
long Keep16(long value)
{
    // The low 16 bits are read back as a signed number: 40000 becomes -25536 and 65536 becomes 0.
    return static_cast<short>(static_cast<unsigned short>(value & 0xFFFF));
}

// A cell's number truncated toward zero.
long Truncated(const std::string& text)
{
    const double v = NumericCellValue(text);
    // The limit comes before the cast because converting a double that does not fit a long is
    // undefined, and a long may have only 32 bits. "-3.7" gives -3, while "3e9" gives 0.
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9)
        return 0;
    return static_cast<long>(v);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The year of an ISO date text ("YYYY-..."), or -1.
int YearOfIso(const unsigned char* text)
{
    if (!text)
        return -1;
    int year = 0;
    for (int i = 0; i < 4; ++i)
    {
        // A text shorter than four characters ends here at its terminating zero, before anything
        // beyond it is read.
        if (!std::isdigit(text[i]))
            return -1;
        year = year * 10 + (text[i] - '0');
    }
    return year;
}

// One year from a MIN or MAX statement bound to the station id.
int ScalarYear(CDatabase& db, const std::string& sql, const std::string& id)
{
    CStatement statement = db.Prepare(sql);
    statement.Bind(1, id);
    // MIN or MAX over no rows still returns one row, holding NULL. Its text is a null pointer,
    // which YearOfIso turns into -1 and DataYears::Add then ignores.
    if (!statement.Step())
        return -1;
    return YearOfIso(sqlite3_column_text(statement.get(), 0));
}

bool DatesDiffer(const COleDateTime& stored, const COleDateTime& typed)
{
    if (stored.IsNull() && typed.IsNull())
        return false;
    // The values count days, so 0.5 / 86400 is half a second: smaller differences are taken as
    // rounding. A null against a valid date falls through and counts as different.
    if (stored.IsValid() && typed.IsValid())
        return std::fabs(static_cast<double>(stored) - static_cast<double>(typed)) >= 0.5 / 86400.0;
    return true;
}

} // namespace

// ---- grid cells ----

const std::vector<std::string>& FuelModelChoices()
{
    // The calculator's list: one set of captions for the fuel models everywhere.
    static const std::vector<std::string> choices(calculator::FuelModelEntries().begin(),
                                                  calculator::FuelModelEntries().end());
    return choices;
}

std::string FuelModelCellText(const std::string& stored)
{
    // No model is a single space, not an empty text, and the same holds for a stored value that
    // begins with a blank.
    if (stored.empty() || stored[0] == ' ')
        return " ";
    // Only the first letter of the stored text matters: "A" searches for the line beginning "A -
    // ".
    const std::string pattern = std::string(1, stored[0]) + " - ";
    for (const char* line : calculator::FuelModelEntries())
        if (std::string(line).compare(0, pattern.size(), pattern) == 0)
            return line;
    return std::string(1, stored[0]);
}

std::string MonthDayText(const COleDateTime& date)
{
    return date.IsValid() ? date.Format("%m/%d") : std::string();
}

bool ParseMonthDay(const std::string& text, int year, COleDateTime& out)
{
    int month = 0;
    int day = 0;
    if (!fieldtext::MonthDay(text, month, day))
        return false;
    COleDateTime date;
    // The calendar test happens here: "2/29" is refused for 2007 and accepted for 2008. On failure
    // the caller's date is left as it was, since out is assigned last.
    if (date.SetDateTime(year, month, day, 0, 0, 0) != 0 || !date.IsValid())
        return false;
    out = date;
    return true;
}

namespace
{
// The text as a cell's number is read from it: a comma is no part of a number in any box or cell
// of the program ("1,5" and "1,000" are refused by name alike), so a text holding one is none.
bool WithoutGrouping(const std::string& text, std::string& plain)
{
    plain.clear();
    if (text.find(',') != std::string::npos)
        return false;
    plain = text;
    return true;
}
} // namespace

bool NumericValueFits(double value, int intDigits, int fracDigits)
{
    if (!std::isfinite(value))
        return false;
    // The whole part within intDigits digits, and the value as the editor shows it with
    // fracDigits decimals the value itself: "5." and "1e3" are 5 and 1000 by the number rule.
    if (std::fabs(std::trunc(value)) >= std::pow(10.0, intDigits))
        return false;
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", fracDigits, value);
    // Printing and reading back finds surplus decimals: with two of them 12.345 comes back as a
    // different number, while 12.25 comes back equal. The NAN fallback makes an unreadable text
    // fail, as NaN equals nothing.
    return fieldtext::DecimalOr(shown, NAN) == value;
}

double NumericCellValue(const std::string& text)
{
    // Read whole by the rule of every typed number, exponent included (the grid refused anything
    // else before it stored), "." the decimal point whatever the locale.
    std::string plain;
    if (!WithoutGrouping(text, plain))
        return 0.0;
    return fieldtext::DecimalOr(plain, 0.0, true);
}

bool NumericColumnDigits(int column, int& intDigits, int& fracDigits, int& decimals)
{
    // The columns here must be the same as in NumericColumnRange, because CheckNumericCell needs
    // both answers for a column.
    switch (column)
    {
    case kColStartKBDI:
        intDigits = 3, fracDigits = 0, decimals = 0;
        return true;
    case kColStart1000:
        intDigits = 2, fracDigits = 2, decimals = 2;
        return true;
    case kColAvgPrecip:
        intDigits = 3, fracDigits = 2, decimals = 2;
        return true;
    case kColElevation:
        intDigits = 5, fracDigits = 0, decimals = 0;
        return true;
    case kColLatitude:
        intDigits = 3, fracDigits = 0, decimals = 0;
        return true;
    default:
        return false;
    }
}

const rules::Range* NumericColumnRange(int column)
{
    switch (column)
    {
    case kColStartKBDI:
        return &rules::kStartKbdi;
    case kColStart1000:
        return &rules::kStart1000;
    case kColAvgPrecip:
        return &rules::kAnnualPrecip;
    case kColElevation:
        return &rules::kElevation;
    case kColLatitude:
        return &rules::kLatitude;
    default:
        return nullptr;
    }
}

std::string CheckNumericCell(int column, const std::string& heading, const std::string& text)
{
    const rules::Range* range = NumericColumnRange(column);
    int intDigits = 0, fracDigits = 0, decimals = 0;
    // A column missing from either table is not checked at all: the empty result means the value
    // may be stored.
    if (!range || !NumericColumnDigits(column, intDigits, fracDigits, decimals))
        return {};
    const std::string typed = rules::TrimBlanks(text);
    const std::string bounds = std::string(" (") + range->text + ")";
    const std::string unchanged = ".\nThe value was not changed.";
    // An empty cell has to be stopped here, since NumericCellValue would later read it as 0 and
    // the save would store that.
    if (typed.empty())
        return "Error: " + heading + " cannot be empty" + bounds + unchanged;
    double value = 0;
    // A cell is a number only when all its text is one; a comma makes it none.
    std::string plain;
    const rules::Checked checked = WithoutGrouping(typed, plain)
                                       ? rules::ReadWithin(plain, *range, value)
                                       : rules::Checked::NotANumber;
    switch (checked)
    {
    case rules::Checked::Empty:
    case rules::Checked::NotANumber:
        return "Error: \"" + fieldtext::Shown(typed) + "\" is not a number for " + heading +
               bounds + unchanged;
    case rules::Checked::Outside:
        return "Error: " + heading + " " + typed + " is outside " + range->text + unchanged;
    case rules::Checked::Within:
        break;
    }
    // Columns without decimals get their own message before the digits test, which would refuse
    // the same value in vaguer words. "12.5" fails for a starting KBDI and "12." passes.
    if (fracDigits == 0 && value != std::trunc(value))
        return "Error: " + heading + " " + typed + " is not a whole number" + bounds + unchanged;
    if (!NumericValueFits(value, intDigits, fracDigits))
        return "Error: " + heading + " takes at most " + std::to_string(intDigits) +
               " digits before the decimal point and " + std::to_string(fracDigits) + " after it" +
               bounds + unchanged;
    return {};
}

// ---- rows ----

StationGridRow LoadStationGridRow(CSIGStationSet& s)
{
    struct Default
    {
        // Points at the recordset's own member, so one pointer both receives the new date and
        // tells SetFieldNull which field is meant.
        COleDateTime* date;
        int month;
        int day;
    };
    const Default defaults[] = {
        {&s.m_GreenJulian, 1, 1}, {&s.m_FreezeJulian, 12, 31}, {&s.m_DormantJulian, 9, 15}};
    for (const Default& d : defaults)
    {
        if (d.date->IsValid())
            continue;
        // The edit is opened before the member is assigned and closed by Update within the same
        // pass, so each missing date is a complete write of its own. Valid dates cause no write.
        s.Edit();
        *d.date = COleDateTime(2008, d.month, d.day, 13, 0, 0);
        s.SetFieldNull(d.date, false);
        s.Update();
    }
    return ReadStationGridRow(s);
}

StationGridRow ReadStationGridRow(const CSIGStationSet& s)
{
    StationGridRow row;
    // The save matches loaded and edited rows by exact comparison of this text, so both must carry
    // the identifier in this trimmed form.
    row[kColStationID] = TrimRight(s.m_StationID);
    row[kColName] = s.m_Name;
    row[kColFuelModel] = FuelModelCellText(s.IsFieldNull(&s.m_NFDRSFM) ? "" : s.m_NFDRSFM);
    row[kColUse88] = Flag(s.m_Use88);
    row[kColSlopeClass] = Integer(s.m_SlopeCls);
    row[kColClimateClass] = Integer(s.m_ClimateCls);
    row[kColGreenup] = MonthDayText(s.m_GreenJulian);
    row[kColFreeze] = MonthDayText(s.m_FreezeJulian);
    row[kColStartKBDI] = Integer(s.m_StartKBDI);
    // The full value goes into the cell, not the rounded one the grid displays; otherwise writing
    // back an edited row could lose decimals.
    row[kColStart1000] = Number(s.m_Start1000);
    row[kColAvgPrecip] = Number(s.m_AvgPrecip);
    row[kColFM1Eq10] = Flag(s.m_FM1Eq10);
    row[kColHerbAnnual] = Flag(s.m_HerbAnnual);
    row[kColDeciduous] = Flag(s.m_Deciduous);
    row[kColAspect] = s.m_Aspect;
    row[kColSlopePosition] = s.m_PsnOnSlope;
    row[kColElevation] = Integer(s.m_Elevation);
    row[kColLatitude] = Number(s.m_LatDegrees);
    row[kColDormant] = MonthDayText(s.m_DormantJulian);
    row[kColUseDormant] = Flag(s.m_UseDormant);
    row[kColUseStick] = Flag(s.m_UseStick);
    return row;
}

StationSaveResult SaveStationGridRows(CDatabase& db, const std::vector<StationGridRow>& rows,
                                      int year, const std::vector<StationGridRow>* loaded)
{
    StationSaveResult result;
    CSIGStationSet s(&db);
    try
    {
        s.Open();
    }
    catch (const CDBException& e)
    {
        // Without an open set no row can be tried, so all of them are reported as failed under the
        // one error text.
        for (const StationGridRow& row : rows)
            result.failed.push_back(row[kColStationID]);
        result.error = e.m_strError;
        return result;
    }

    for (const StationGridRow& row : rows)
    {
        // The row as it was read, when the caller keeps it: only the cells changed since are
        // written, onto the station's record as stored now.
        const StationGridRow* before = nullptr;
        // A row with no counterpart in loaded keeps a null before, and then all its cells count as
        // edited. If an identifier occurs twice in loaded, the later row is used.
        if (loaded)
            for (const StationGridRow& l : *loaded)
                if (l[kColStationID] == row[kColStationID])
                    before = &l;
        auto edited = [&](int col) { return !before || (*before)[col] != row[col]; };
        bool anyEdited = false;
        // The loop starts after the identifier, which is the key of the lookup and is not written.
        // A row without edits is skipped before any query is made.
        for (int col = kColName; col < kStationGridColumns; ++col)
            anyEdited |= edited(col);
        if (!anyEdited)
            continue;
        try
        {
            // One recordset serves all rows: each pass replaces the filter and queries again,
            // which places it on this station's current record.
            s.m_strFilter = filters::EqualsText("StationID", row[kColStationID]);
            s.Requery();
            if (s.IsEOF())
            {
                if (before)
                    result.missing.push_back(row[kColStationID]);
                continue;
            }
            bool changed = false;
            // The setters share a pattern: a cell that was not edited leaves the field as just
            // read from the table, so a change stored meanwhile by someone else survives. The
            // comparison must come before the assignment, or changed would stay false.
            auto setLong = [&](int col, long& field, long value)
            {
                if (!edited(col))
                    return;
                changed |= field != value; // a NULL reads as 0
                field = value;
            };
            auto setText = [&](int col, std::string& field, const std::string& value)
            {
                if (!edited(col))
                    return;
                changed |= field != value;
                field = value;
            };
            auto setSingle = [&](int col, float& field)
            {
                if (!edited(col))
                    return;
                // Narrowed to float before comparing, because the field is a float: the double
                // 12.1 differs from the stored 12.1f and would be reported as a change.
                const float value = static_cast<float>(NumericCellValue(row[col]));
                changed |= field != value;
                field = value;
            };
            auto setDate = [&](int col, COleDateTime& field)
            {
                if (!edited(col))
                    return;
                const std::string& text = row[col];
                COleDateTime typed = COleDateTime::Null();
                // 29 February, which a common year lacks, is kept in a leap year.
                if (!ParseMonthDay(text, year, typed) && !ParseMonthDay(text, 2000, typed))
                    typed = COleDateTime::Null();
                // A date whose month and day were not changed keeps its stored value.
                if (field.IsValid() && typed.IsValid() && field.GetMonth() == typed.GetMonth() &&
                    field.GetDay() == typed.GetDay())
                    return;
                // An emptied cell goes past this test and stores a null date; a text such as
                // "13/45" leaves a stored date alone.
                if (typed.IsNull() && !field.IsNull() && !text.empty())
                    return; // an unreadable text changes nothing
                changed |= DatesDiffer(field, typed);
                field = typed;
            };

            // The latitude and climate class that the station's calculated state of weather was
            // derived for.
            const bool sowBasisEdited = edited(kColLatitude) || edited(kColClimateClass);
            StationSowBasis sowBasis;
            // The old basis has to be read before the update below, because afterwards the table
            // holds the new latitude and climate class.
            if (sowBasisEdited)
                sowBasis = ReadStationSowBasis(db, row[kColStationID]);
            // Opens the edit that Update closes further down; the assignments to the fields all
            // lie between the two.
            s.Edit();
            if (edited(kColName))
            {
                // A name is stored as it reads: blanks typed (or left by the cell editor) before
                // it are not part of it.
                const std::string& name = row[kColName];
                // A name of blanks only gives npos, which std::min cuts to the length, so substr
                // returns an empty text instead of throwing. The changed flag is left alone on
                // purpose of its definition: names do not count.
                s.m_Name = name.substr(std::min(name.find_first_not_of(" \t"), name.size()));
            }
            if (edited(kColFuelModel))
            {
                const std::string& fm = row[kColFuelModel];
                // The cell holds a whole line such as "A - Western Annual Grasses", of which the
                // letter "A" is stored. The comparison also looks at the first letter alone.
                const std::string letter = fm.empty() ? std::string() : fm.substr(0, 1);
                if (s.m_NFDRSFM.substr(0, 1) != letter)
                    changed = true;
                s.m_NFDRSFM = letter;
            }
            setLong(kColUse88, s.m_Use88, Keep16(Truncated(row[kColUse88])));
            setLong(kColSlopeClass, s.m_SlopeCls, Keep16(FormWholeNumber(row[kColSlopeClass])));
            setLong(kColClimateClass, s.m_ClimateCls,
                    Keep16(FormWholeNumber(row[kColClimateClass])));
            setDate(kColGreenup, s.m_GreenJulian);
            setDate(kColFreeze, s.m_FreezeJulian);
            setLong(kColStartKBDI, s.m_StartKBDI, Keep16(Truncated(row[kColStartKBDI])));
            setSingle(kColStart1000, s.m_Start1000);
            setSingle(kColAvgPrecip, s.m_AvgPrecip);
            setLong(kColFM1Eq10, s.m_FM1Eq10, Keep16(Truncated(row[kColFM1Eq10])));
            setLong(kColHerbAnnual, s.m_HerbAnnual, Keep16(Truncated(row[kColHerbAnnual])));
            setLong(kColDeciduous, s.m_Deciduous, Keep16(Truncated(row[kColDeciduous])));
            setText(kColAspect, s.m_Aspect, row[kColAspect]);
            setText(kColSlopePosition, s.m_PsnOnSlope, row[kColSlopePosition]);
            // Elevations of five digits are kept whole (the column holds 64 bits).
            setLong(kColElevation, s.m_Elevation, Truncated(row[kColElevation]));
            if (edited(kColLatitude))
            {
                const double latitude = NumericCellValue(row[kColLatitude]);
                changed |= s.m_LatDegrees != latitude;
                s.m_LatDegrees = latitude;
            }
            setDate(kColDormant, s.m_DormantJulian);
            setLong(kColUseDormant, s.m_UseDormant, Keep16(Truncated(row[kColUseDormant])));
            setLong(kColUseStick, s.m_UseStick, Keep16(Truncated(row[kColUseStick])));
            if (s.Update())
                result.written.push_back(row[kColStationID]);
            result.changed |= changed;
            // Runs after the update so that the station's record already has the new values, with
            // the old ones passed in as sowBasis. A positive result puts the station in derived.
            if (sowBasisEdited && RederiveStationSow(db, row[kColStationID], sowBasis) > 0)
                result.derived.push_back(row[kColStationID]);
        }
        catch (const CDBException& e)
        {
            try
            {
                // An edit left open by the failure is dropped so that the next row starts with a
                // set that is not in edit mode. An error raised while dropping it is swallowed,
                // which keeps the first failure as the one reported.
                if (s.GetEditMode() != CRecordset::noMode)
                    s.CancelUpdate();
            }
            catch (const CDBException&)
            {
            }
            result.failed.push_back(row[kColStationID]);
            if (result.error.empty())
                result.error = e.m_strError;
        }
    }
    s.Close();
    return result;
}

std::string StationSaveFailureMessage(const StationSaveResult& result)
{
    auto list = [](const std::vector<std::string>& ids)
    {
        std::string names;
        for (const std::string& id : ids)
            names += "  " + id + "\n";
        return names;
    };
    std::string message;
    if (!result.failed.empty())
        message = "Error: The metadata of these stations could not be saved:\n" +
                  list(result.failed) + "\n" + result.error;
    // "Error: " opens the message only once: when failed stations were already named, a blank line
    // separates the two parts instead. With both lists empty the message is empty.
    if (!result.missing.empty())
        message += std::string(message.empty() ? "Error: " : "\n\n") +
                   "These stations are no longer in the station table; what was typed for them "
                   "was not saved:\n" +
                   list(result.missing);
    return message;
}

std::vector<StationCheckRow> CheckRows(const std::vector<StationGridRow>& rows)
{
    std::vector<StationCheckRow> out;
    // The braces fill StationCheckRow by position, so this order must follow the order of its
    // fields.
    for (const StationGridRow& r : rows)
        out.push_back({r[kColStationID], r[kColName], r[kColFuelModel], r[kColSlopeClass],
                       r[kColClimateClass]});
    return out;
}

// ---- list and data years ----

std::vector<std::string> ObservedStations(CDatabase& db)
{
    std::vector<std::string> ids;
    if (!db.TableExists("WXObs"))
        return ids;
    // One seek of the (StationID, ObsDate) index per identifier.
    CStatement first = db.Prepare("SELECT MIN(StationID) FROM WXObs");
    CStatement next = db.Prepare("SELECT MIN(StationID) FROM WXObs WHERE StationID > ?1");
    // MIN over an empty table returns a row holding NULL, so the column's type has to be tested as
    // well as Step.
    if (!first.Step() || sqlite3_column_type(first.get(), 0) == SQLITE_NULL)
        return ids;
    std::string id = reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 0));
    // Each pass asks for the smallest identifier above the last one. Rows for A, A, B give A, then
    // B, then NULL, which ends the loop after three queries in all.
    for (;;)
    {
        ids.push_back(id);
        // SQLite refuses to bind to a statement that has been stepped and not reset. The reset
        // also invalidates the column text, which is why id holds its own copy.
        next.Reset();
        next.Bind(1, id);
        if (!next.Step() || sqlite3_column_type(next.get(), 0) == SQLITE_NULL)
            break;
        id = reinterpret_cast<const char*>(sqlite3_column_text(next.get(), 0));
    }
    return ids;
}

bool UserVarTablesExist(CDatabase& db)
{
    return db.TableExists("cvrUserVars") && db.TableExists("cvrUserVals");
}

std::vector<StationListItem> StationListItems(CDatabase& db)
{
    std::vector<StationListItem> items;
    std::set<std::string> listed; // identifiers in lower case
    CSIGStationSet station(&db);
    station.Open();
    auto addStation = [&](const std::string& returned)
    {
        const std::string id = TrimRight(returned);
        std::string lower = id;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Identifiers that differ only in case or trailing blanks are one station, and the first
        // spelling met is the one listed. Observations are added before user values, so their
        // spelling wins.
        if (!listed.insert(lower).second)
            return;
        station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(id));
        station.Requery();
        // A station that has data but no record in the station table is still listed, with an
        // empty name.
        const std::string name = station.IsEOF() ? std::string() : station.m_Name;
        items.push_back({StationListEntry(id, name), false});
    };
    for (const std::string& id : ObservedStations(db))
        addStation(id);
    if (UserVarTablesExist(db))
    {
        CStatement values = db.Prepare(
            "SELECT DISTINCT StationID FROM cvrUserVals WHERE StationID IS NOT NULL ORDER BY "
            "StationID");
        while (values.Step())
            addStation(reinterpret_cast<const char*>(sqlite3_column_text(values.get(), 0)));
    }
    station.Close();

    if (db.TableExists("cvrSIGS"))
    {
        CSIGSet sigs(&db);
        sigs.Open();
        for (; !sigs.IsEOF(); sigs.MoveNext())
            items.push_back({SigListEntry(TrimRight(sigs.m_SIG)), true});
        sigs.Close();
    }
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.text);
    SortListEntries(texts);
    std::vector<StationListItem> sorted;
    // SortListEntries orders bare texts, so the SIG flag is found again by matching each text to
    // its item. Clearing a matched item's text keeps it from being taken twice: a station and a
    // SIG that read the same each appear once. Items with an empty text are dropped.
    for (const std::string& text : texts)
        for (auto& item : items)
            if (item.text == text && !item.text.empty())
            {
                sorted.push_back(item);
                item.text.clear();
                break;
            }
    return sorted;
}

void DataYears::Add(int firstYear, int lastYear)
{
    // Years of 0 or less mean no date was found and are passed over. From the starting values,
    // Add(1998, 2007) gives 1998 to 2007, and Add(-1, -1) leaves the span empty.
    if (firstYear > 0)
        first = std::min(first, firstYear);
    if (lastYear > 0)
        last = std::max(last, lastYear);
}

DataYears StationDataYears(CDatabase& db, const std::string& stationId)
{
    DataYears years;
    const std::string id = filters::StationKey(stationId);
    // The two sources are merged into one span: user values for 2001 to 2005 and observations for
    // 1998 to 2003 give 1998 to 2005.
    if (UserVarTablesExist(db))
        years.Add(ScalarYear(db, "SELECT MIN(ObsDate) FROM cvrUserVals WHERE StationID = ?1", id),
                  ScalarYear(db, "SELECT MAX(ObsDate) FROM cvrUserVals WHERE StationID = ?1", id));
    if (db.TableExists("WXObs"))
        // Each statement is one seek of the (StationID, ObsDate) index.
        years.Add(ScalarYear(db, "SELECT MIN(ObsDate) FROM WXObs WHERE StationID = ?1", id),
                  ScalarYear(db, "SELECT MAX(ObsDate) FROM WXObs WHERE StationID = ?1", id));
    return years;
}

bool StationHasHourly(CDatabase& db, const std::string& stationId)
{
    if (!db.TableExists("WXObs"))
        return false;
    CStatement statement =
        db.Prepare("SELECT 1 FROM WXObs WHERE StationID = ?1 AND DailyObs = 0 LIMIT 1");
    statement.Bind(1, filters::StationKey(stationId));
    // The existence of a row is the whole answer; LIMIT 1 lets the search stop at the first hourly
    // one.
    return statement.Step();
}

std::vector<std::string> SigMembers(CDatabase& db, const std::string& sigName)
{
    std::vector<std::string> members;
    CStationInSIGSet set(&db);
    // The filter is set before Open, so the loop sees the rows of this SIG alone.
    set.m_strFilter = filters::EqualsText("SIG", filters::SigKey(sigName));
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        members.push_back(TrimRight(set.m_StationID));
    set.Close();
    return members;
}

// ---- observation browsers ----

bool ObservationStationClause(CDatabase& db, const std::string& key, std::string& clause)
{
    if (!filters::IsSigEntry(key))
    {
        clause = " and " + filters::EqualsText("StationID", filters::StationKey(key));
        return true;
    }
    const std::vector<std::string> members = SigMembers(db, key.substr(6));
    if (members.empty())
        return false;
    // The parentheses are needed because AND binds tighter than OR: without them the date
    // condition in front would apply to the first member only, and the others would come back for
    // all dates.
    clause = " and (";
    for (std::size_t i = 0; i < members.size(); ++i)
        clause += (i ? " or " : "") + filters::EqualsText("StationID", members[i]);
    clause += ")";
    return true;
}

bool ObservationFilter(CDatabase& db, const CCorvathSet& workingSet, int mode, std::string& filter)
{
    std::string datePart;
    workingSet.BuildDateFilter(datePart, "ObsDate", false, false);
    const std::string& key = workingSet.m_SIGStation;
    if (mode == 1)
    {
        datePart += " AND ";
        CSIGStationSet station(&db);
        station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(key));
        station.Open();
        // The regular observation hour belongs to one station record, so a SIG, or a station
        // without a record, gets daily rows alone. For an hour of 13 the other branch also admits
        // hourly rows with [Hour] = 13.
        if (filters::IsSigEntry(key) || station.IsEOF())
            datePart += "([DailyObs] = 1)";
        else
            datePart += "([DailyObs] = 1 OR ([DailyObs] = 0 AND [Hour] = " +
                        std::to_string(station.m_RegSchedObs) + " ))";
        station.Close();
    }
    std::string clause;
    if (!ObservationStationClause(db, key, clause))
        return false;
    // The clause brings its own leading " and ", so it can be appended directly to the date part.
    // The caller's filter is assigned only on success.
    filter = datePart + clause;
    return true;
}

bool UserValuesStatement(CDatabase& db, const CCorvathSet& workingSet, std::string& statement)
{
    std::string datePart;
    workingSet.BuildDateFilter(datePart, "ObsDate", false, false);
    std::string clause;
    if (!ObservationStationClause(db, workingSet.m_SIGStation, clause))
        return false;
    // The station clause has the same form as in ObservationFilter, but there is no daily or
    // hourly condition here.
    statement = "SELECT * FROM cvrUserVals WHERE " + datePart + clause;
    return true;
}

} // namespace corvath
