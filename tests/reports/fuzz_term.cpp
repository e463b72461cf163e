// Fuzz target of the term-file reader (seeds: fuzz/term). What the reader promises: a file is
// stored whole or not at all (a refused file says why and leaves every term table as it was);
// a stored file is one new term of the key, with the default key probabilities, a shape and
// scale that make a model or none at all, a name, comment and date comments without control
// bytes and within their columns, and dates that are real calendar dates of the years a term
// holds, each under its own year; and what is stored goes out and comes back the same.
#include "ImportFuzz.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"
#include "reports/TermFile.h"
#include "reports/Terms.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace
{

long Count(CDatabase& db, const std::string& sql)
{
    CStatement st = db.Prepare(sql);
    return st.Step() ? static_cast<long>(sqlite3_column_int64(st.get(), 0)) : -1;
}

// Every term table's rows, as one text.
std::string Tables(CDatabase& db)
{
    std::string out;
    for (const char* table : {"cvrTerm", "cvrTermDates", "cvrTermPercentiles"})
    {
        CStatement st = db.Prepare(std::string("SELECT * FROM [") + table + "] ORDER BY rowid");
        while (st.Step())
        {
            for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
            {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
                out.append(t ? t : "<null>",
                           t ? static_cast<std::size_t>(sqlite3_column_bytes(st.get(), c)) : 6);
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

// The comment's lines are separated by line feeds; no other control byte is stored.
void CheckText(std::string text, std::size_t limit, const char* what)
{
    const std::size_t length = textcoding::Characters(text);
    const bool name = std::string(what) == "name";
    if (std::string(what) == "comment")
        std::erase(text, '\n');
    if (length > limit)
        FuzzFail(std::string("a term's ") + what + " stored longer than its column");
    // In a name a tab is a control byte as well.
    if ((name ? fieldtext::KeyControlByte(text) : fieldtext::ControlByte(text)) !=
        std::string::npos)
        FuzzFail(std::string("a control byte stored in a term's ") + what);
}

bool SameData(reports::TermFileData a, reports::TermFileData b)
{
    if (a.name.empty()) // an empty name goes out as "Term"
        a.name = "Term";
    if (a.name != b.name || a.comment != b.comment || a.startMonth != b.startMonth ||
        a.startDay != b.startDay || a.shape != b.shape || a.scale != b.scale ||
        a.dates.size() != b.dates.size())
        return false;
    for (std::size_t i = 0; i < a.dates.size(); ++i)
        if (a.dates[i].year != b.dates[i].year || a.dates[i].month != b.dates[i].month ||
            a.dates[i].day != b.dates[i].day || a.dates[i].comment != b.dates[i].comment ||
            a.dates[i].RowYear() != b.dates[i].RowYear())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("term");
    CDatabase& db = fixture.Fresh();
    const std::string before = Tables(db);
    const long termsBefore = Count(db, "SELECT count(*) FROM [cvrTerm]");
    const auto file = fixture.Input(data, size, "in.trm");
    std::string error;
    const long id = reports::ImportTermFile(db, file, "TEST01", error);
    if (id == 0)
    {
        if (error.empty())
            FuzzFail("a file refused without a message");
        if (Tables(db) != before)
            FuzzFail("a refused file changed the term tables");
        return 0;
    }
    const std::string key = "[TermID] = " + std::to_string(id);
    if (Count(db, "SELECT count(*) FROM [cvrTerm]") != termsBefore + 1 ||
        Count(db, "SELECT count(*) FROM [cvrTerm] WHERE " + key +
                      " AND [SIG_Station] = "
                      "'TEST01'") != 1)
        FuzzFail("a stored file is not one new term of its key");
    if (Count(db, "SELECT count(*) FROM [cvrTermPercentiles] WHERE " + key) !=
        Count(db, "SELECT count(*) FROM [cvrTermPercentiles] WHERE [TermID] = -1"))
        FuzzFail("a stored term without the default key probabilities");
    if (Count(db, "SELECT count(*) FROM [cvrTerm] WHERE " + key +
                      " AND NOT (([Coeff1] IS NULL AND [Coeff2] IS NULL) OR ([Coeff1] > 0 AND "
                      "[Coeff2] > 0 AND [Coeff1] < 1e308 AND [Coeff2] < 1e308))") != 0)
        FuzzFail("a term stored with a shape and scale that make no model");
    if (Count(db, "SELECT count(*) FROM [cvrTermDates] WHERE " + key +
                      " AND ([Date] IS NULL OR CAST(substr([Date], 1, 4) AS INTEGER) - [Year] "
                      "NOT IN (0, 1) OR [Year] < " +
                      std::to_string(reports::kTermFirstYear) + " OR [Year] > " +
                      std::to_string(reports::kTermLastYear) + ")") != 0)
        FuzzFail("a term date stored outside its row's year (or the next) or the years a term "
                 "holds");

    reports::TermFileData stored;
    if (!reports::LoadTermFileData(db, id, stored))
        FuzzFail("a stored term cannot be read back");
    {
        CStatement st = db.Prepare("SELECT [Name], [Comment] FROM [cvrTerm] WHERE " + key);
        st.Step();
        for (int c = 0; c < 2; ++c)
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
            const std::string text(t ? t : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st.get(), c)));
            if (c == 0)
                CheckText(text, reports::kTermNameWidth, "name");
            else
                CheckText(text, reports::kTermCommentLength, "comment");
        }
        CStatement dates = db.Prepare("SELECT [Comment] FROM [cvrTermDates] WHERE " + key);
        while (dates.Step())
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(dates.get(), 0));
            CheckText(std::string(t ? t : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(dates.get(), 0))),
                      reports::kTermCommentWidth, "date comment");
        }
    }
    for (const reports::TermFileDate& d : stored.dates)
        if (!COleDateTime(d.year, d.month, d.day, 0, 0, 0).IsValid())
            FuzzFail("a term date stored that is no calendar date");

    // What is stored goes out as a file that reads back the same.
    reports::TermFileData back;
    std::string why;
    if (!reports::ParseTermFile(reports::FormatTermFile(stored), back, why))
        FuzzFail("a stored term is written as a file its reader refuses: " + why);
    if (!SameData(stored, back))
        FuzzFail("a stored term does not read back the same from its file");
    return 0;
}
