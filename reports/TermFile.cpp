/*
 * Carries one term between the database and a text file of quoted lines: header, name, comment
 * lines closed by "", season start, shape, scale, then one line per date. Export goes from the
 * term's recordsets to a TermFileData, to the file's text and to an output file. Import goes the
 * other way: the file is cut into lines, the lines are parsed and checked into a TermFileData, and
 * that is stored as a new term only when the whole file has passed. Writer and parser must change
 * together, since each relies on the other's way of writing empty comments, missing fits and row
 * years.
 */
#include "reports/TermFile.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "platform/FieldText.h"
#include "platform/LineInput.h"
#include "platform/OutputFile.h"
#include "platform/TextCoding.h"
#include "reports/Terms.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace reports
{

namespace
{

// Doubles each quote inside the text, which SplitFields undoes: a"b becomes "a""b". A line break
// is passed through as it is, so a text of several lines has to be split before it comes here.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Uses the shortest digits that read back as the same double, with a decimal point whatever the
// locale. The longest such text is far below 64 characters, so the result's error code needs no
// check.
std::string Number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TrimRight(std::string text)
{
    // In a text of blanks alone nothing is found, and erasing from 0 leaves it empty.
    const auto last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// A line break ends a line and does not begin another: "a\n\nb\n" gives "a", "" and "b", with no
// empty line after the last break. An empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The fields of a line: quoted fields (doubled quotes inside) or bare text up to a comma.
// False when a quoted field is not closed or text follows a closing quote.
bool SplitFields(const std::string& line, std::vector<std::string>& fields)
{
    // Each pass of the loop reads one field and stops on the comma after it or at the end of the
    // line. At least one field comes out whenever the result is true, so callers may use
    // fields[0]; an empty line gives one empty field, and a comma at the end of the line gives an
    // empty field after it.
    fields.clear();
    std::size_t i = 0;
    for (;;)
    {
        std::string field;
        if (i < line.size() && line[i] == '"')
        {
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                if (line[i] == '"')
                {
                    // Two quotes in a row stand for one quote of the text; a single one closes the
                    // field. This must be tested before the closing case, or "a""b" would end
                    // after the a.
                    if (i + 1 < line.size() && line[i + 1] == '"')
                    {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed)
                return false;
            // Blanks between a closing quote and the comma are skipped. Blanks of a bare field are
            // part of it and stay.
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i < line.size() && line[i] != ',')
                return false;
        }
        else
        {
            // Quotes within a bare field have no special meaning; only a quote as the field's
            // first character opens a quoted one.
            const std::size_t comma = line.find(',', i);
            field = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? line.size() : comma;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            return true;
        ++i; // the comma
    }
}

// The whole text as a number (blanks around it aside), by the rule every reader follows.
bool ReadNumber(const std::string& text, int& value)
{
    long v = 0;
    if (fieldtext::Whole(text, v) != fieldtext::Read::Number)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Shape and scale are written with all their digits, an exponent where needed.
bool ReadNumber(const std::string& text, double& value)
{
    return fieldtext::Decimal(text, value, true) == fieldtext::Read::Number;
}

// Why a text of the file cannot be stored: a control byte (a NUL among them; in a name, `key`, a
// tab as well), or more characters than its column holds (a letter beyond ASCII is one character).
// Empty when it can.
std::string Unstorable(const std::string& text, const char* what, std::size_t limit,
                       bool key = false)
{
    const std::size_t at = key ? fieldtext::KeyControlByte(text) : fieldtext::ControlByte(text);
    if (at != std::string::npos)
        return std::string("holds the control byte ") +
               fieldtext::KeyControlName(text, at) + " in the " +
               what + ".";
    if (const std::size_t length = textcoding::Characters(text); length > limit)
        return "holds a " + std::string(what) + " of " + std::to_string(length) +
               " characters: it has at most " + std::to_string(limit) + ".";
    return std::string();
}

// Gives 0 for a month outside 1 to 12, so a caller's test "day >= 1 and day <= DaysInMonth"
// refuses a bad month without a test of its own. The range check must stay ahead of the array
// access.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Leap years by the Gregorian rule: 2008 and 2000 have a 29 February, 2009 and 1900 do not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// "m/d/yyyy", month first whatever the locale.
bool ReadDate(const std::string& text, TermFileDate& date)
{
    const auto slash1 = text.find('/');
    const auto slash2 = slash1 == std::string::npos ? slash1 : text.find('/', slash1 + 1);
    if (slash2 == std::string::npos)
        return false;
    // Whatever follows the second slash must be a whole number, so "1/2/2009/5" fails on the text
    // "2009/5". On failure the date may already hold the parts read so far.
    if (!ReadNumber(text.substr(0, slash1), date.month) ||
        !ReadNumber(text.substr(slash1 + 1, slash2 - slash1 - 1), date.day) ||
        !ReadNumber(text.substr(slash2 + 1), date.year))
        return false;
    // "2/29/2008" passes and "2/29/2009" does not. The range of years is left to ParseTermLines,
    // which has a message of its own for it.
    return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

std::string LineError(std::size_t index, const std::string& what)
{
    return "Line " + std::to_string(index + 1) + " of the term file " + what;
}

// The longest line of a term file read whole (a comment line holds up to 6400 characters, and a
// longer one is refused with its length); a line longer still is none of a term file's.
constexpr std::size_t kMaxTermLine = 16 << 20;

// Lets a unique_ptr own a C stream. The pointer calls it only for a stream that is not null, so a
// failed open needs no special case.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The lines of a term file, read by the line reader of every text file: a line ends at LF, CR LF
// or CR alone, and a byte-order mark before a line is no part of it. Text written in the Western
// code page is read as such. False with the message for a line too long or a read error.
bool ReadTermLines(std::FILE* in, std::vector<std::string>& lines, std::string& error)
{
    lines.clear();
    CLineInput input(in, kMaxTermLine, CLineInput::Ends::DropBlanks);
    std::string line;
    while (input.NextLine(line))
    {
        if (input.Overlong())
            return error =
                       LineError(lines.size(), "is longer than " + std::to_string(kMaxTermLine) +
                                                   " characters; nothing was imported."),
                   false;
        // Done before the line is kept, so that the later checks count the characters of UTF-8
        // text.
        textcoding::ToUtf8(line);
        lines.push_back(line);
    }
    // The loop also ends on a read error. Without this test a file cut short after its scale line
    // would parse as a whole term with fewer dates, because nothing marks the end of the dates.
    if (input.Failed())
        return error = "The term file could not be read after line " +
                       std::to_string(lines.size()) + " (" + std::strerror(input.Error()) +
                       "); nothing was imported.",
               false;
    return true;
}

// Declared ahead because ParseTermFile uses it before its definition, which stands in the second
// unnamed namespace below; both are the same namespace within this source file.
bool ParseTermLines(const std::vector<std::string>& lines, TermFileData& data, std::string& error);

} // namespace

// Builds the text in the order in which ParseTermLines reads it. A term without a name is written
// as "Term", so an empty name does not come back empty.
std::string FormatTermFile(const TermFileData& data)
{
    std::string out = std::string(kTermFileHeader) + "\n";
    out += Quoted(data.name.empty() ? std::string("Term") : data.name) + "\n";
    // An empty comment gives two "" lines, this one and the closing one below; the parser takes
    // the pair as one end mark.
    if (data.comment.empty())
        out += "\"\"\n";
    else
    {
        // The added line break keeps an empty last line, which SplitLines would otherwise drop.
        // Within the comment an empty line is written as " ", since "" would end the comment: the
        // text "a\n\nb" becomes the lines "a", " ", "b" and then the closing "".
        for (const std::string& line : SplitLines(data.comment + "\n"))
            out += (line.empty() ? std::string("\" \"") : Quoted(line)) + "\n";
    }
    out += "\"\"\n";
    out +=
        "\"" + std::to_string(data.startMonth) + "\",\"" + std::to_string(data.startDay) + "\"\n";
    out += "\"" + Number(data.shape) + "\"\n";
    out += "\"" + Number(data.scale) + "\"\n";
    for (const TermFileDate& date : data.dates)
    {
        out += "\"" + std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
               std::to_string(date.year) + "\"";
        // The row's year is the third field and is written only when it differs from the date's
        // year. The comment then has to be written even when empty, to keep the year in third
        // place: 5 January 2010 in the row of 2009 gives "1/5/2010","","2009", while in the row of
        // 2010 it gives just "1/5/2010".
        if (date.RowYear() != date.year)
            out += "," + Quoted(date.comment) + ",\"" + std::to_string(date.RowYear()) + "\"";
        else if (!date.comment.empty())
            out += "," + Quoted(date.comment);
        out += "\n";
    }
    return out;
}

// Reads a text in memory through the same line reader as a file on disk, so both follow the same
// rules for line ends, code page and length.
bool ParseTermFile(const std::string& text, TermFileData& data, std::string& error)
{
    data = TermFileData();
    std::vector<std::string> lines;
    // fmemopen may refuse a buffer of size 0. An empty text therefore goes on with no lines and
    // fails on the missing header, with that message.
    if (!text.empty())
    {
        // The stream is opened for reading only, so the text is not changed despite the cast. It
        // reads the caller's buffer in place, which has to outlive it.
        const std::unique_ptr<std::FILE, FileCloser> in(
            fmemopen(const_cast<char*>(text.data()), text.size(), "rb"));
        if (!in)
            return error = "The term file could not be read.", false;
        if (!ReadTermLines(in.get(), lines, error))
            return false;
    }
    return ParseTermLines(lines, data, error);
}

namespace
{
// Walks the lines once, with i as the index of the line in hand. The data is filled as it goes, so
// after a false result it may hold part of a term and must not be stored.
bool ParseTermLines(const std::vector<std::string>& lines, TermFileData& data, std::string& error)
{
    data = TermFileData();
    const std::string header = kTermFileHeader;
    // Only the beginning of the first line has to match, in either letter case; text after the
    // header is accepted. The size test keeps the loop below within the line, and the casts are
    // needed because tolower is not defined for negative char values.
    bool headerOk = !lines.empty() && lines[0].size() >= header.size();
    for (std::size_t i = 0; headerOk && i < header.size(); ++i)
        headerOk = std::tolower(static_cast<unsigned char>(lines[0][i])) ==
                   std::tolower(static_cast<unsigned char>(header[i]));
    if (!headerOk)
    {
        error = "File does not appear to be a version 6.00 Term file";
        return false;
    }
    const std::string incomplete =
        "The term file ends before its scale line; nothing was imported.";
    std::vector<std::string> fields;
    std::size_t i = 1;
    if (i >= lines.size())
        return error = incomplete, false;
    if (!SplitFields(lines[i], fields) || fields.size() != 1)
        return error = LineError(i, "does not hold a name in quotes."), false;
    if (const std::string why = Unstorable(fields[0], "name", kTermNameWidth, true); !why.empty())
        return error = LineError(i, why), false;
    data.name = fields[0];
    ++i;

    // The comment, up to the line "".
    std::vector<std::string> comment;
    // Length of the comment as it will be stored, with one character for each line break: "ab" and
    // "cd" count 2 + 1 + 2 = 5.
    std::size_t commentLength = 0;
    bool ended = false;
    for (bool first = true; i < lines.size(); ++i, first = false)
    {
        // Compares the line as it stands in the file, before its quotes are taken off, so the " "
        // of an empty comment line is not taken for the end.
        if (lines[i] == "\"\"")
        {
            // The line after the comment holds two fields, so another "" directly here can only be
            // the second half of an empty comment. A file with a single "" is accepted as well.
            ++i;
            // An empty comment is written as "" before the closing "".
            if (first && i < lines.size() && lines[i] == "\"\"")
                ++i;
            ended = true;
            break;
        }
        if (!SplitFields(lines[i], fields) || fields.size() != 1)
            return error = LineError(i, "is not a comment line in quotes."), false;
        // Turns the " " that stands for an empty comment line back into one.
        comment.push_back(fields[0] == " " ? std::string() : fields[0]);
        commentLength += textcoding::Characters(comment.back()) + (comment.size() > 1 ? 1 : 0);
        if (const std::string why = Unstorable(comment.back(), "comment", kTermCommentLength);
            !why.empty())
            return error = LineError(i, why), false;
        // The check above limits each line alone; this one limits the sum, which many short lines
        // can exceed.
        if (commentLength > static_cast<std::size_t>(kTermCommentLength))
            return error = LineError(i, "ends a comment longer than " +
                                            std::to_string(kTermCommentLength) + " characters."),
                   false;
    }
    if (!ended)
        return error = incomplete, false;
    for (std::size_t k = 0; k < comment.size(); ++k)
        data.comment += (k ? "\n" : "") + comment[k];

    if (i + 3 > lines.size())
        return error = incomplete, false;
    // The start day recurs every year and has none of its own, so it is checked against the leap
    // year 2008: 29 February is a valid start, 30 February is not.
    if (!SplitFields(lines[i], fields) || fields.size() != 2 ||
        !ReadNumber(fields[0], data.startMonth) || !ReadNumber(fields[1], data.startDay) ||
        data.startDay < 1 || data.startDay > DaysInMonth(2008, data.startMonth))
        return error = LineError(i, "does not hold the season start month and day."), false;
    ++i;
    // The shape can be judged only once the scale is known, as a 0 is accepted only when both are
    // 0. By then i has moved on and the fields hold the scale, so the shape's line and text are
    // kept for the message.
    const std::size_t shapeLine = i;
    if (!SplitFields(lines[i], fields) || fields.size() != 1)
        return error = LineError(i, "does not hold the shape."), false;
    const std::string shapeText = fields[0];
    const bool shapeRead = ReadNumber(shapeText, data.shape);
    ++i;
    if (!SplitFields(lines[i], fields) || fields.size() != 1)
        return error = LineError(i, "does not hold the scale."), false;
    const bool scaleRead = ReadNumber(fields[0], data.scale);
    // A model needs a shape and a scale above 0 (the scale divides the waiting days and a shape
    // of 0 or less gives no distribution). Both 0 is how a term without a fit is written. Text
    // that is not all a number ("nan", "inf", "2.5x") is no shape or scale at all.
    const bool noFit = shapeRead && scaleRead && data.shape == 0.0 && data.scale == 0.0;
    // Shape 0 with scale 0 passes as a term without a fit; shape 0 with scale 35 is refused for
    // its shape, and shape 1.5 with scale 0 for its scale.
    if (!noFit)
    {
        if (!shapeRead || data.shape <= 0.0)
            return error = LineError(shapeLine, "holds the shape \"" + fieldtext::Shown(shapeText) +
                                                    "\": a shape must be a number above 0."),
                   false;
        if (!scaleRead || data.scale <= 0.0)
            return error = LineError(i, "holds the scale \"" + fieldtext::Shown(fields[0]) +
                                            "\": a scale must be a number above 0."),
                   false;
    }
    ++i;

    // Keyed by the row's year, not the date's: 1/5/2010 filed under 2009 clashes with 3/1/2009 but
    // not with 12/20/2010.
    std::map<int, std::size_t> rowLines; // the year of each date's row -> its line
    for (; i < lines.size(); ++i)
    {
        // Blank lines among the dates are passed over but still counted, so messages name the line
        // as it stands in the file.
        if (lines[i].find_first_not_of(" \t") == std::string::npos)
            continue;
        TermFileDate date;
        if (!SplitFields(lines[i], fields) || fields.size() > 3 || !ReadDate(fields[0], date))
            return error = LineError(i, "is not a date (month/day/year) with a comment."), false;
        if (date.year < kTermFirstYear || date.year > kTermLastYear)
            return error = LineError(i, "holds the date " + fieldtext::Shown(fields[0]) +
                                            ": a term date lies in the years " +
                                            std::to_string(kTermFirstYear) + " to " +
                                            std::to_string(kTermLastYear) + "."),
                   false;
        if (fields.size() == 3)
        {
            int rowYear = 0;
            // A date of 2010 may be filed under 2010 or 2009 and under no other year.
            if (!ReadNumber(fields[2], rowYear) || !TermDateFitsRow(rowYear, date.year))
                return error = LineError(i, "files the date " + fieldtext::Shown(fields[0]) +
                                                " under the year \"" + fieldtext::Shown(fields[2]) +
                                                "\": a date stands in its own year's row or "
                                                "the row of the year before."),
                       false;
            // 0 stands for the date's own year, so a file that spells out that year gives the same
            // data as one that leaves it out.
            date.rowYear = rowYear == date.year ? 0 : rowYear;
        }
        if (fields.size() >= 2)
        {
            if (const std::string why = Unstorable(fields[1], "date comment",
                                                   static_cast<std::size_t>(kTermCommentWidth));
                !why.empty())
                return error = LineError(i, why), false;
            date.comment = fields[1];
        }
        // A term holds one date a year: a second date of a year would count it twice in the fit.
        if (const auto [first, added] = rowLines.emplace(date.RowYear(), i); !added)
            return error =
                       LineError(i, "gives a second date for " + std::to_string(date.RowYear()) +
                                        " (line " + std::to_string(first->second + 1) +
                                        " gave one): a term holds one date a year; "
                                        "nothing was imported."),
                   false;
        data.dates.push_back(std::move(date));
    }
    // Removes whatever text the caller's string held, so that it is empty after a success.
    error.clear();
    return true;
}
} // namespace

// False when no term has the id; the data is then in its default state. Rows without an event are
// left out, so a file does not tell that those years were in the term.
bool LoadTermFileData(CDatabase& db, long termId, TermFileData& data)
{
    data = TermFileData();
    const std::string filter = "[TermID] = " + std::to_string(termId);
    CTermsSet term(&db);
    term.m_strFilter = filter;
    term.Open();
    if (term.IsEOF())
        return false;
    data.name = TrimRight(term.m_Name);
    data.comment = TrimRight(term.m_Comment);
    const COleDateTime start = SeasonStartDate(term.m_StartDate);
    data.startMonth = start.GetMonth();
    data.startDay = start.GetDay();
    // A null coefficient becomes 0, and a term without a fit is thus written as 0 and 0;
    // StoreTermFileData turns that pair back into nulls.
    data.shape = term.IsFieldNull(&term.m_Coeff1) ? 0.0 : term.m_Coeff1;
    data.scale = term.IsFieldNull(&term.m_Coeff2) ? 0.0 : term.m_Coeff2;

    CTermDatesSet dates(&db);
    dates.m_strFilter = filter;
    dates.m_strSort = "[Year],[Date]";
    dates.Open();
    for (; !dates.IsEOF(); dates.MoveNext())
    {
        // A year without the event has no date to give.
        if (!dates.m_Date.IsValid())
            continue;
        TermFileDate date;
        date.year = dates.m_Date.GetYear();
        date.month = dates.m_Date.GetMonth();
        date.day = dates.m_Date.GetDay();
        // Set only for a season's date that falls in another year than its row, as the parser
        // does, so data read from the database and from a file have the same form.
        if (dates.m_Year != date.year)
            date.rowYear = static_cast<int>(dates.m_Year);
        date.comment = TrimRight(dates.m_Comment);
        data.dates.push_back(std::move(date));
    }
    return true;
}

// Adds a new term under the given key and returns its id; no existing term is looked up or
// replaced. It does not check the data, so the data must have passed ParseTermLines or keep the
// same rules.
long StoreTermFileData(CDatabase& db, const TermFileData& data, const std::string& key)
{
    // The term, its dates and its probabilities belong together and become permanent with the one
    // Commit at the end. The id comes first because the term and each of its dates carry it.
    CTransactionScope transaction(db);
    const long id = NewTermId(db);
    {
        CTermsSet term(&db);
        term.Open();
        term.AddNew();
        term.m_TermID = id;
        term.m_SIG_Station = key;
        term.m_Name = data.name;
        // Marks the field as holding a value even when the text is empty, so that an empty name is
        // stored as an empty text and not as a null. The two comments below are treated the same
        // way.
        term.SetFieldNull(&term.m_Name, false);
        term.m_Comment = data.comment;
        term.SetFieldNull(&term.m_Comment, false);
        // Only the month and day of the start matter; the year just has to contain them. 29
        // February does not exist in 2009, so that one start is stored in the leap year 2008.
        const int year = data.startMonth == 2 && data.startDay == 29 ? 2008 : 2009;
        term.m_StartDate = COleDateTime(year, data.startMonth, data.startDay, 0, 0, 0);
        // A file of a term without a fit (shape and scale 0) gives a term without a fit.
        if (data.shape == 0.0 && data.scale == 0.0)
        {
            term.SetFieldNull(&term.m_Coeff1);
            term.SetFieldNull(&term.m_Coeff2);
        }
        else
        {
            term.m_Coeff1 = data.shape;
            term.m_Coeff2 = data.scale;
        }
        term.Update();
    }
    {
        CTermDatesSet dates(&db);
        dates.Open();
        for (const TermFileDate& date : data.dates)
        {
            dates.AddNew();
            dates.m_TermID = id;
            // The row keeps the season's year and the date keeps its own: "1/5/2010" filed under
            // 2009 is stored with the year 2009 and the date 5 January 2010, from which
            // LoadTermFileData gets the same pair again.
            dates.m_Year = date.RowYear();
            dates.m_Date = COleDateTime(date.year, date.month, date.day, 0, 0, 0);
            dates.m_Comment = date.comment;
            dates.SetFieldNull(&dates.m_Comment, false);
            dates.Update();
        }
    }
    // Called before the Commit, so that what it adds for the new term falls within the same
    // transaction.
    EnsureTermProbabilities(db, id);
    transaction.Commit();
    return id;
}

// Returns the number of dates written, or -1 with a message. 0 is a success: the file of a term
// that has no dated year.
long ExportTermFile(CDatabase& db, long termId, const std::filesystem::path& path,
                    std::string& error)
{
    TermFileData data;
    if (!LoadTermFileData(db, termId, data))
    {
        error = "ERROR: No term record was found for ID " + std::to_string(termId);
        return -1;
    }
    // Written whole or not at all: a file the disk cannot take whole is not left behind.
    platform::OutputFile file(path);
    if (!file.IsOpen())
    {
        error = "ERROR: Unable to create output file:\n" + path.string();
        return -1;
    }
    file.Write(FormatTermFile(data));
    // Commit gives 0 on success and otherwise the failure's code, from which the message is made.
    // Until it has succeeded the export does not count as done.
    if (const int failure = file.Commit())
    {
        error = platform::WriteFailureText("ERROR: Unable to write output file:\n" + path.string(),
                                           failure, path.string());
        return -1;
    }
    return static_cast<long>(data.dates.size());
}

// Returns the id of the new term, or 0 with a message; a failed export is told by -1 instead, so
// callers must not test both alike.
long ImportTermFile(CDatabase& db, const std::filesystem::path& path, const std::string& key,
                    std::string& error)
{
    const std::unique_ptr<std::FILE, FileCloser> in(platform::OpenPlainForReading(path));
    if (!in)
    {
        error = "Unable to open " + path.string() + ": " + platform::ReadErrorText(path, errno);
        return 0;
    }
    std::vector<std::string> lines;
    TermFileData data;
    // The whole file is read and checked before the database is touched, so a refused file leaves
    // no part of a term. Lines of a failed read are not parsed, which keeps the read's own
    // message.
    if (!ReadTermLines(in.get(), lines, error) || !ParseTermLines(lines, data, error))
        return 0;
    return StoreTermFileData(db, data, key);
}

} // namespace reports
