/*
 * Turns SQL written for Access into SQL that SQLite can run, and supplies the Access functions
 * such SQL calls. Text is cut into tokens, dates, strings, function names and wildcards are
 * changed token by token, and then the statement as a whole is reshaped by its first word and
 * joined back into text. Adapt does this for scripts and reads the connected database's schema
 * where a statement has to become a table rebuild; AdaptQuery and ComposeRecordsetQuery work on
 * text alone. The results are returned, not run, and a list of them has to be run in its order.
 * The adapted text calls functions such as access_left, so RegisterFunctions must have run on the
 * connection first.
 */
#include "db/AccessSql.h"
#include "platform/FieldText.h"

#include "db/Database.h"
#include "db/OleDateTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace accesssql
{

// The ODBC type code for bounded text. DescribeDeclaredType also gives it when a declaration does
// not begin with a word.
constexpr int SQL_VARCHAR_CODE = 12;

namespace
{

// ---------------------------------------------------------------- tokens

enum class Tok
{
    // Also stands for a "--" comment, and for the tokens AdaptTop blanks out.
    Space,
    // Keywords and plain names alike; a closing $ as in Left$ belongs to the word.
    Word,
    Bracket, // [name]
    // Names in backticks get this type too, so code that wants Access strings has to look at the
    // first character as well.
    Quoted,  // "name" or "text"
    String,  // 'text'
    Number,
    // Given only when a second # follows on the same line.
    Hash, // #date#
    // One character, or a two-character operator such as <> or ||.
    Symbol,
};

// One piece of a statement. The text keeps its delimiters, so joining the tokens gives a runnable
// statement again; whoever rewrites the text into another kind has to set the type too, because
// later steps decide by type.
struct Token
{
    Tok type;
    std::string text;
};

// Keeps the length of the text, which lets callers search the capitalised copy and use the
// position in the original. The cast matters because toupper is undefined for negative values,
// which bytes from 0x80 up are where char is signed.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Bytes from 0x80 up count as letters, so a name with UTF-8 characters stays one word instead of
// falling into single symbols.
bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Digits and $ are allowed from the second character on; with $ included, Left$ reaches
// AdaptExpressions as one word.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Cuts a statement into tokens without rejecting anything: an unclosed bracket or quote simply
// runs to the end of the text. Each branch moves i forward by at least one character, which is
// what ends the loop.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n)
    {
        const char c = s[i];
        const std::size_t start = i;
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            while (i < n && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
            out.push_back({Tok::Space, s.substr(start, i - start)});
        }
        else if (c == '-' && i + 1 < n && s[i + 1] == '-')
        {
            // A comment becomes one space, so the words on either side of it stay apart. The line
            // break is left for the next round.
            while (i < n && s[i] != '\n')
                ++i;
            out.push_back({Tok::Space, " "});
        }
        else if (IsWordStart(c))
        {
            while (i < n && IsWordChar(s[i]))
                ++i;
            out.push_back({Tok::Word, s.substr(start, i - start)});
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1]))))
        {
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.'))
            {
                // The sign after an exponent is taken with it, so 1.5e-3 is one number and not
                // 1.5e, - and 3.
                if ((s[i] == 'e' || s[i] == 'E') && i + 1 < n &&
                    (s[i + 1] == '-' || s[i + 1] == '+'))
                    ++i;
                ++i;
            }
            out.push_back({Tok::Number, s.substr(start, i - start)});
        }
        else if (c == '[')
        {
            // Ends at the first closing bracket. Spaces, commas, parentheses and keywords inside
            // are thereby hidden from the code that looks for symbols and words.
            while (i < n && s[i] != ']')
                ++i;
            if (i < n)
                ++i;
            out.push_back({Tok::Bracket, s.substr(start, i - start)});
        }
        else if (c == '\'' || c == '"' || c == '`')
        {
            ++i;
            while (i < n)
            {
                // A doubled quote mark stands for the mark itself and does not end the text: in
                // 'it''s' both inner marks are stepped over together and the token closes at the
                // last one.
                if (s[i] == c)
                {
                    if (i + 1 < n && s[i + 1] == c)
                    {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == '\'' ? Tok::String : Tok::Quoted, s.substr(start, i - start)});
        }
        else if (c == '#')
        {
            // Looks ahead before deciding, because a # without a partner on the same line is no
            // date and has to pass through as a symbol.
            std::size_t j = i + 1;
            while (j < n && s[j] != '#' && s[j] != '\n')
                ++j;
            if (j < n && s[j] == '#')
            {
                out.push_back({Tok::Hash, s.substr(i, j + 1 - i)});
                i = j + 1;
            }
            else
            {
                out.push_back({Tok::Symbol, "#"});
                ++i;
            }
        }
        else
        {
            // Two-character operators stay together.
            if (i + 1 < n && ((c == '<' && (s[i + 1] == '>' || s[i + 1] == '=')) ||
                              (c == '>' && s[i + 1] == '=') || (c == '!' && s[i + 1] == '=') ||
                              (c == '|' && s[i + 1] == '|')))
            {
                out.push_back({Tok::Symbol, s.substr(i, 2)});
                i += 2;
            }
            else
            {
                out.push_back({Tok::Symbol, std::string(1, c)});
                ++i;
            }
        }
    }
    return out;
}

// Joins the tokens from "from" up to but not including "to". The end is cut to the vector's size,
// and a start at or past the end gives empty text, so callers can ask for the part after a last
// token without a test.
std::string Join(const std::vector<Token>& t, std::size_t from = 0,
                 std::size_t to = std::string::npos)
{
    std::string out;
    to = std::min(to, t.size());
    for (std::size_t i = from; i < to; ++i)
        out += t[i].text;
    return out;
}

// The word to compare with must be given in capitals. A bracketed name does not match, so a column
// called [Primary] is not taken for the keyword.
bool IsWord(const Token& t, const char* upper)
{
    return t.type == Tok::Word && Upper(t.text) == upper;
}

// The next token that is not a space, from i (returns t.size() when none).
std::size_t NextSolid(const std::vector<Token>& t, std::size_t i)
{
    // An index already past the end comes back unchanged. Calls can therefore be chained and just
    // the last result compared with t.size().
    while (i < t.size() && t[i].type == Tok::Space)
        ++i;
    return i;
}

// The counterpart of NextSolid: looks strictly before i and gives npos when nothing but spaces
// stands there.
std::size_t PrevSolid(const std::vector<Token>& t, std::size_t i)
{
    while (i > 0)
    {
        --i;
        if (t[i].type != Tok::Space)
            return i;
    }
    return std::string::npos;
}

// A name token without its brackets or quotes.
std::string BareName(const std::string& s)
{
    // The length test keeps a lone quote mark, which is front and back at once, from counting as a
    // pair. Text in single quotes is left as it is, since that is a string and not a name.
    if (s.size() >= 2 &&
        ((s.front() == '[' && s.back() == ']') || (s.front() == '"' && s.back() == '"') ||
         (s.front() == '`' && s.back() == '`')))
        return s.substr(1, s.size() - 2);
    return s;
}

// Takes the old delimiters off first, so a name may come in bare, bracketed or in backticks and
// can pass through more than once: Name and [Name] both give [Name].
std::string Bracketed(const std::string& name)
{
    return "[" + BareName(name) + "]";
}

// Doubles the quote marks inside, so O'Neil becomes 'O''Neil' and stays one string.
std::string SingleQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
    {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// ---------------------------------------------------------------- expressions

// Access functions whose names SQLite reads otherwise (keywords or its own functions).
const char* RenamedFunction(const std::string& upper)
{
    // The name to look up must be in capitals and without a closing $. Each new name on the right
    // needs a registration in RegisterFunctions with the same name and the argument counts the SQL
    // uses, or the statement fails when it is prepared.
    static const std::pair<const char*, const char*> names[] = {
        {"LEFT", "access_left"},   {"RIGHT", "access_right"},   {"MID", "access_mid"},
        {"DATE", "access_date"},   {"TIME", "access_time"},     {"NOW", "access_now"},
        {"INT", "access_int"},     {"FORMAT", "access_format"}, {"REPLACE", "access_replace"},
        {"INSTR", "access_instr"}, {"TRIM", "access_trim"},     {"LTRIM", "access_ltrim"},
        {"RTRIM", "access_rtrim"}, {"LEN", "access_len"},       {"UCASE", "access_ucase"},
        {"LCASE", "access_lcase"}, {"STR", "access_str"},       {"CHR", "access_chr"},
        {"ROUND", "access_round"},
    };
    for (const auto& p : names)
        if (upper == p.first)
            return p.second;
    return nullptr;
}

// #1/2/2000# and #2000-01-02 12:00# as ISO text.
std::string HashDate(const std::string& hash)
{
    // A Hash token has a # at both ends, so the length less two is the date text between them. A
    // date that cannot be read stops the whole adaptation with an exception and does not reach the
    // database as text.
    COleDateTime d;
    const std::string inner = hash.substr(1, hash.size() - 2);
    if (!d.ParseDateTime(inner))
        throw CDBException("Syntax error in date in query expression '" + hash + "'.");
    return "'" + d.ToIsoText() + "'";
}

// Token-level changes that hold in every statement: dates, strings in double quotes, Access
// functions, the concatenation operator and LIKE wildcards.
void AdaptExpressions(std::vector<Token>& t)
{
    // Changes tokens in place and neither adds nor removes one, so positions in the vector stay
    // valid. It has to run before the statement is reshaped, since the reshaping code joins tokens
    // into text and does not look at expressions again.
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        Token& k = t[i];
        if (k.type == Tok::Hash)
        {
            k.text = HashDate(k.text);
            k.type = Tok::String;
        }
        else if (k.type == Tok::Quoted && !k.text.empty() && k.text[0] == '"')
        {
            // Access reads "text" as a string.
            std::string inner = k.text.substr(1, k.text.size() - 2);
            // Two steps of quoting: doubled double quotes are reduced to one, then SingleQuoted
            // doubles the single ones. The Access text "5"" O'x" becomes '5" O''x'. Without this
            // SQLite would first try the text as a column name.
            std::string unq;
            for (std::size_t j = 0; j < inner.size(); ++j)
            {
                unq += inner[j];
                if (inner[j] == '"' && j + 1 < inner.size() && inner[j + 1] == '"')
                    ++j;
            }
            k.text = SingleQuoted(unq);
            k.type = Tok::String;
        }
        else if (k.type == Tok::Symbol && k.text == "&")
            k.text = "||";
        else if (k.type == Tok::Word)
        {
            // A word counts as a function call when the next token apart from spaces is "(", so
            // Left (s, 2) is found as well as Left(s, 2), while a column named Date without
            // parentheses keeps its name.
            const std::size_t next = NextSolid(t, i + 1);
            const bool call = next < t.size() && t[next].type == Tok::Symbol && t[next].text == "(";
            if (call)
            {
                // The table is looked up without the $, so Left$( and Left( both become
                // access_left(.
                std::string up = Upper(k.text);
                if (!up.empty() && up.back() == '$')
                    up.pop_back();
                // A qualified name (table.column) is no call.
                const std::size_t prev = PrevSolid(t, i);
                // What follows a dot is a column of the table in front of it and must keep its
                // name even when a parenthesis comes next.
                if (prev != std::string::npos && t[prev].type == Tok::Symbol && t[prev].text == ".")
                    continue;
                // A name the table does not hold just loses its $, if it has one, because the
                // functions are registered without it.
                if (const char* r = RenamedFunction(up))
                    k.text = r;
                else if (k.text.back() == '$')
                    k.text.pop_back();
            }
            else if (Upper(k.text) == "LIKE" && next < t.size() && t[next].type == Tok::String)
            {
                // The loop runs from the second to the last character but one and so leaves the
                // quote marks alone: 'a*b?' becomes 'a%b_'.
                std::string& p = t[next].text;
                for (std::size_t j = 1; j + 1 < p.size(); ++j)
                {
                    if (p[j] == '*')
                        p[j] = '%';
                    else if (p[j] == '?')
                        p[j] = '_';
                }
            }
        }
    }
}

// ---------------------------------------------------------------- column types

struct TypeInfo
{
    // The two flags below save AdaptColumnDef from reading this text again: one picks the empty
    // string as default, the other places the automatic key.
    std::string declared; // for SQLite
    bool text = false;
    bool counter = false;
};

// Reads a type at t[i] (a word, maybe with "(n)" or "(n,m)"); returns the index after it.
std::size_t ReadType(const std::vector<Token>& t, std::size_t i, std::string& word,
                     std::string& args)
{
    // The token at i must exist. The word comes back as it is spelled in the source, and two-word
    // types are joined by one space, which is the form MapType and DescribeDeclaredType compare
    // with.
    word = t[i].text;
    args.clear();
    std::size_t j = NextSolid(t, i + 1);
    // Two-word types.
    const std::string up = Upper(word);
    if ((up == "DOUBLE" && j < t.size() && IsWord(t[j], "PRECISION")) ||
        (up == "LONG" && j < t.size() && (IsWord(t[j], "TEXT") || IsWord(t[j], "BINARY"))))
    {
        word += " " + t[j].text;
        j = NextSolid(t, j + 1);
    }
    if (j < t.size() && t[j].type == Tok::Symbol && t[j].text == "(")
    {
        // The arguments are handed over as text without the parentheses: DECIMAL(10, 2) gives "10,
        // 2". When the closing parenthesis is missing, the rest of the tokens is taken and the end
        // index returned.
        std::size_t k = j + 1;
        while (k < t.size() && !(t[k].type == Tok::Symbol && t[k].text == ")"))
            args += t[k++].text;
        return k < t.size() ? k + 1 : k;
    }
    return i + 1;
}

// Maps an Access type to the declaration stored in SQLite, comparing in capitals. The declared
// names stay recognisable to DescribeDeclaredType, which reads them back to report sizes and type
// codes, so a change here has to be matched there. An unknown type throws instead of passing
// through, since SQLite itself would accept nearly any word as a type.
TypeInfo MapType(const std::string& word, const std::string& args)
{
    const std::string up = Upper(word);
    TypeInfo ti;
    // Without arguments the name stands alone, because empty parentheses would be a syntax error.
    auto sized = [&](const std::string& name)
    { return args.empty() ? name : name + "(" + args + ")"; };
    if (up == "TEXT" || up == "CHAR" || up == "VARCHAR" || up == "CHARACTER" || up == "NCHAR" ||
        up == "NVARCHAR" || up == "STRING" || up == "ALPHANUMERIC" || up == "NTEXT")
    {
        // Plain TEXT gets Access's width of 255 while the other text names keep what was written:
        // Text(50) gives TEXT(50) COLLATE NOCASE. The collation makes comparisons and sorting
        // ignore the case of ASCII letters, which SQLite does not do by itself.
        ti.declared = (up == "TEXT" && args.empty() ? std::string("TEXT(255)") : sized(up)) +
                      " COLLATE NOCASE";
        ti.text = true;
    }
    else if (up == "MEMO" || up == "LONGTEXT" || up == "LONGCHAR" || up == "NOTE" ||
             up == "LONG TEXT")
    {
        ti.declared = "LONGTEXT COLLATE NOCASE";
        ti.text = true;
    }
    else if (up == "YESNO" || up == "BIT" || up == "LOGICAL" || up == "LOGICAL1" || up == "BOOLEAN")
        ti.declared = "YESNO";
    else if (up == "BYTE" || up == "TINYINT" || up == "INTEGER1")
        ti.declared = "BYTE";
    else if (up == "SHORT" || up == "SMALLINT" || up == "INTEGER2")
        ti.declared = "SHORT";
    else if (up == "LONG" || up == "INT" || up == "INTEGER" || up == "INTEGER4")
        ti.declared = "INTEGER";
    else if (up == "COUNTER" || up == "AUTOINCREMENT" || up == "IDENTITY")
    {
        // SQLite accepts AUTOINCREMENT on a column declared INTEGER PRIMARY KEY and on no other,
        // so the type must be exactly this word. Whether the key is added is decided in
        // AdaptColumnDef.
        ti.declared = "INTEGER";
        ti.counter = true;
    }
    else if (up == "SINGLE" || up == "REAL" || up == "FLOAT4" || up == "IEEESINGLE")
        ti.declared = "REAL";
    else if (up == "DOUBLE" || up == "FLOAT" || up == "FLOAT8" || up == "NUMBER" ||
             up == "IEEEDOUBLE" || up == "DOUBLE PRECISION")
        ti.declared = "DOUBLE";
    else if (up == "NUMERIC" || up == "DECIMAL" || up == "DEC")
        ti.declared = sized("DECIMAL");
    else if (up == "CURRENCY" || up == "MONEY")
        ti.declared = "CURRENCY";
    else if (up == "DATETIME" || up == "DATE" || up == "TIME" || up == "TIMESTAMP")
        ti.declared = "DATETIME";
    else if (up == "BINARY" || up == "VARBINARY")
        ti.declared = sized("BINARY");
    else if (up == "LONGBINARY" || up == "OLEOBJECT" || up == "GENERAL" || up == "IMAGE" ||
             up == "LONG BINARY" || up == "BLOB")
        ti.declared = "LONGBINARY";
    else if (up == "GUID" || up == "UNIQUEIDENTIFIER")
        ti.declared = "GUID";
    else
        throw CDBException("Syntax error in field definition (unknown type " + word + ").");
    return ti;
}

// Splits the inside of "( ... )" at top-level commas; returns [begin, end) token ranges.
std::vector<std::pair<std::size_t, std::size_t>> SplitList(const std::vector<Token>& t,
                                                           std::size_t open, std::size_t& close)
{
    // The token at "open" must be the opening parenthesis, since it raises the depth to 1. Commas
    // split at that depth alone, so DECIMAL(10,2) stays whole at depth 2, and parentheses inside
    // strings or bracketed names are not symbols and do not count. The variable "close" is set
    // just before returning; without a matching parenthesis the function throws.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    int depth = 0;
    std::size_t begin = open + 1;
    for (std::size_t i = open; i < t.size(); ++i)
    {
        if (t[i].type != Tok::Symbol)
            continue;
        if (t[i].text == "(")
            ++depth;
        else if (t[i].text == ")")
        {
            if (--depth == 0)
            {
                parts.emplace_back(begin, i);
                close = i;
                return parts;
            }
        }
        else if (t[i].text == "," && depth == 1)
        {
            parts.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    throw CDBException("Syntax error: missing closing parenthesis.");
}

// Looks at the first solid token from b and nothing further. A column with one of these names is
// still read as a column when it is bracketed, as the table definitions written by this code have
// it.
bool IsTableConstraint(const std::vector<Token>& t, std::size_t b)
{
    const std::size_t i = NextSolid(t, b);
    return i < t.size() &&
           (IsWord(t[i], "CONSTRAINT") || IsWord(t[i], "PRIMARY") || IsWord(t[i], "UNIQUE") ||
            IsWord(t[i], "FOREIGN") || IsWord(t[i], "CHECK"));
}

// One column definition "name type [rest]" carried over.
std::string AdaptColumnDef(const std::vector<Token>& t, std::size_t b, std::size_t e,
                           bool tableHasPrimaryKey, bool addNotNullDefault)
{
    // The tokens from b up to e hold one definition, and the result is the bracketed name, the
    // mapped type and whatever followed it. CREATE TABLE passes whether a table constraint already
    // names a key; adding and altering a column pass true, so that a bare COUNTER does not bring
    // in a key of its own there.
    std::size_t i = NextSolid(t, b);
    if (i >= e)
        throw CDBException("Syntax error in field definition.");
    std::string out = t[i].type == Tok::Word ? Bracketed(t[i].text) : t[i].text;
    const std::size_t ti = NextSolid(t, i + 1);
    if (ti >= e || t[ti].type != Tok::Word)
        throw CDBException("Syntax error in field definition.");
    std::string word, args;
    const std::size_t after = ReadType(t, ti, word, args);
    TypeInfo info = MapType(word, args);
    std::string rest = Join(t, after, e);
    const std::string restUp = Upper(rest);
    // Access's "WITH COMPRESSION" (or COMP) has no meaning here.
    for (const char* w : {"WITH COMPRESSION", "WITH COMP"})
    {
        const std::size_t p = restUp.find(w);
        if (p != std::string::npos)
            rest.erase(p, std::strlen(w));
    }
    std::string declared = info.declared;
    // A counter with no key named anywhere becomes the key itself: ID COUNTER gives [ID] INTEGER
    // PRIMARY KEY AUTOINCREMENT. When a table constraint names the key, the column stays a plain
    // INTEGER, because a table may have one primary key.
    if (info.counter && !tableHasPrimaryKey && restUp.find("PRIMARY") == std::string::npos)
        declared += " PRIMARY KEY AUTOINCREMENT";
    else if (info.counter && restUp.find("PRIMARY") != std::string::npos)
    {
        // "COUNTER PRIMARY KEY": SQLite's own counter.
        const std::size_t p = Upper(rest).find("PRIMARY KEY");
        // The words move from the rest into the declared type, so that they stand once in the
        // result; 11 is the length of PRIMARY KEY. The position is taken from the rest as it is
        // now, since it may have been shortened above.
        if (p != std::string::npos)
            rest.erase(p, 11);
        declared += " PRIMARY KEY AUTOINCREMENT";
    }
    out += " " + declared;
    std::string trimmed = rest;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    if (!trimmed.empty())
        out += " " + (trimmed.find_first_not_of(" \t\r\n") == std::string::npos
                          ? std::string()
                          : trimmed.substr(trimmed.find_first_not_of(" \t\r\n")));
    const std::string outUp = Upper(out);
    if (addNotNullDefault && outUp.find("NOT NULL") != std::string::npos &&
        outUp.find("DEFAULT") == std::string::npos)
    {
        // SQLite adds a NOT NULL column only with a default: the type's zero.
        const std::string d = Upper(info.declared);
        // A definition with its own DEFAULT does not come here. Adding n LONG NOT NULL gives [n]
        // INTEGER NOT NULL DEFAULT 0; the date is day 0 of the OLE date count, and text gets the
        // empty string.
        if (info.text)
            out += " DEFAULT ''";
        else if (d == "DATETIME")
            out += " DEFAULT '1899-12-30 00:00:00'";
        else
            out += " DEFAULT 0";
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "CREATE TABLE name ( defs ) ..."
std::string AdaptCreateTable(std::vector<Token>& t, std::size_t nameIndex)
{
    // Rewrites the name and the column definitions and keeps what stands before and after them,
    // including IF NOT EXISTS. CREATE TABLE T (ID COUNTER, Name TEXT(50)) becomes CREATE TABLE [T]
    // ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Name] TEXT(50) COLLATE NOCASE).
    std::size_t open = NextSolid(t, nameIndex + 1);
    if (open >= t.size() || t[open].text != "(")
        return Join(t); // CREATE TABLE ... AS SELECT
    std::size_t close = 0;
    const auto parts = SplitList(t, open, close);
    // This has to be known before the first column is converted, because the key constraint
    // normally stands after the columns it concerns, and a counter converted too early would
    // become a second key.
    bool hasPk = false;
    for (const auto& p : parts)
        if (IsTableConstraint(t, p.first))
            for (std::size_t i = p.first; i < p.second; ++i)
                if (IsWord(t[i], "PRIMARY"))
                    hasPk = true;
    std::string out = Join(t, 0, nameIndex);
    out += t[nameIndex].type == Tok::Word ? Bracketed(t[nameIndex].text) : t[nameIndex].text;
    out += " (";
    bool first = true;
    for (const auto& p : parts)
    {
        if (!first)
            out += ", ";
        first = false;
        if (IsTableConstraint(t, p.first))
        {
            // Table constraints are carried over as written, apart from the blanks around them.
            std::string c = Join(t, p.first, p.second);
            c.erase(0, c.find_first_not_of(" \t\r\n"));
            while (!c.empty() && std::isspace(static_cast<unsigned char>(c.back())))
                c.pop_back();
            out += c;
        }
        else
            out += AdaptColumnDef(t, p.first, p.second, hasPk, false);
    }
    out += ")" + Join(t, close + 1);
    return out;
}

// ---------------------------------------------------------------- table rebuild

struct TableShape
{
    // What ReadShape learns about a table and RebuildStatements needs to make it again. The name
    // is spelled as in sqlite_master and has no brackets. The lists "columns" and "defOfColumn"
    // run in parallel, and a column's definition is defs[defOfColumn[i]], because defs holds the
    // table constraints as well.
    std::string name;
    std::vector<std::string> defs;     // column definitions and table constraints, SQLite text
    std::vector<std::string> columns;  // column names (bare), one per column definition
    std::vector<int> defOfColumn;      // index in defs per column
    std::vector<std::string> indexSql; // CREATE INDEX statements to run again
};

// Gets the definitions by reading the CREATE TABLE text that SQLite keeps, so sizes, collations,
// defaults and constraints come back in the words they were made with. The table is found without
// regard to case, with or without brackets, and a missing table throws.
TableShape ReadShape(CDatabase& db, const std::string& table)
{
    TableShape shape;
    CStatement st = db.Prepare(
        "SELECT name, sql FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE");
    st.Bind(1, BareName(table));
    if (!st.Step())
        throw CDBException("The table '" + BareName(table) + "' does not exist.");
    shape.name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    std::vector<Token> t = Tokenize(sql);
    // Stops at the first parenthesis that is a symbol of its own; one inside a bracketed table
    // name belongs to that token and is passed by.
    std::size_t open = 0;
    while (open < t.size() && !(t[open].type == Tok::Symbol && t[open].text == "("))
        ++open;
    std::size_t close = 0;
    const auto parts = SplitList(t, open, close);
    for (const auto& p : parts)
    {
        std::string d = Join(t, p.first, p.second);
        d.erase(0, d.find_first_not_of(" \t\r\n"));
        while (!d.empty() && std::isspace(static_cast<unsigned char>(d.back())))
            d.pop_back();
        if (!IsTableConstraint(t, p.first))
        {
            const std::size_t i = NextSolid(t, p.first);
            shape.columns.push_back(BareName(t[i].text));
            // Taken before the definition is pushed below, so the present size is the index it is
            // about to get.
            shape.defOfColumn.push_back(static_cast<int>(shape.defs.size()));
        }
        shape.defs.push_back(d);
    }
    // Indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL text. They are left
    // out because the constraint in the table definition brings them back.
    CStatement ix = db.Prepare("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name = ? "
                               "COLLATE NOCASE AND sql IS NOT NULL");
    ix.Bind(1, shape.name);
    while (ix.Step())
        shape.indexSql.emplace_back(
            reinterpret_cast<const char*>(sqlite3_column_text(ix.get(), 0)));
    return shape;
}

// Gives the position in shape.columns, or -1. Case and delimiters do not matter, so [name] finds
// Name.
int FindColumn(const TableShape& shape, const std::string& column)
{
    const std::string want = Upper(BareName(column));
    for (std::size_t i = 0; i < shape.columns.size(); ++i)
        if (Upper(shape.columns[i]) == want)
            return static_cast<int>(i);
    return -1;
}

// The statements that rebuild a table with new definitions (columns kept by name).
std::vector<std::string> RebuildStatements(const TableShape& shape,
                                           const std::vector<std::string>& newDefs,
                                           const std::vector<std::string>& newColumns)
{
    // SQLite's ALTER TABLE cannot change a column's type or a constraint, so the table is made
    // again beside the old one, filled, and renamed. The order matters: the copy comes before the
    // drop, so a row that breaks the new definition fails while the old table still stands,
    // provided the caller stops at the first error. The list holds no BEGIN or COMMIT; a
    // transaction is up to the caller.
    const std::string tmp = "[" + shape.name + "__rebuild]";
    std::vector<std::string> out;
    // Clears what an earlier rebuild that stopped halfway may have left, which would make the
    // CREATE fail.
    out.push_back("DROP TABLE IF EXISTS " + tmp);
    std::string create = "CREATE TABLE " + tmp + " (";
    for (std::size_t i = 0; i < newDefs.size(); ++i)
        create += (i ? ", " : "") + newDefs[i];
    create += ")";
    out.push_back(create);
    std::string cols;
    // A column the old table does not have is left out on both sides of the copy and so takes its
    // default.
    for (const std::string& c : newColumns)
    {
        if (FindColumn(shape, c) < 0)
            continue;
        cols += (cols.empty() ? "" : ", ") + Bracketed(c);
    }
    // The rowid is copied along so that rows keep their ids; the lookup statements of
    // ComposeRecordsetQuery find rows by them. Columns are matched by name on both sides, so their
    // order in the new definitions is free.
    out.push_back("INSERT INTO " + tmp + " (rowid" + (cols.empty() ? "" : ", " + cols) +
                  ") SELECT rowid" + (cols.empty() ? "" : ", " + cols) + " FROM [" + shape.name +
                  "]");
    out.push_back("DROP TABLE [" + shape.name + "]");
    out.push_back("ALTER TABLE " + tmp + " RENAME TO [" + shape.name + "]");
    // Dropping the old table dropped its indexes, so their statements run again last, when the
    // table bears its old name and the index names are free.
    for (const std::string& ix : shape.indexSql)
    {
        // Indexes on columns that are gone are not made again.
        bool keep = true;
        std::vector<Token> t = Tokenize(ix);
        std::size_t open = 0;
        while (open < t.size() && t[open].text != "(")
            ++open;
        // From the first parenthesis on, every name in the index statement has to be a column of
        // the new table; sorting and collation words are passed over. One unknown name is enough
        // to leave the index out.
        for (std::size_t i = open; i < t.size(); ++i)
            if ((t[i].type == Tok::Word || t[i].type == Tok::Bracket || t[i].type == Tok::Quoted) &&
                !IsWord(t[i], "ASC") && !IsWord(t[i], "DESC") && !IsWord(t[i], "COLLATE") &&
                !IsWord(t[i], "NOCASE"))
            {
                bool found = false;
                for (const std::string& c : newColumns)
                    if (Upper(BareName(t[i].text)) == Upper(c))
                        found = true;
                if (!found)
                    keep = false;
            }
        if (keep)
            out.push_back(ix);
    }
    return out;
}

// Index names are unique per table in Access but per database in SQLite, so the table's name goes
// in front: index PK on T becomes [T_PK]. Making and dropping an index both go through here and so
// agree on the name.
std::string IndexName(const std::string& table, const std::string& index)
{
    return "[" + BareName(table) + "_" + BareName(index) + "]";
}

// The index name must come without brackets, as it is bound as a value and compared with the
// stored name. The table may come either way.
bool IndexExists(CDatabase& db, const std::string& bareName, const std::string& table)
{
    CStatement st = db.Prepare("SELECT 1 FROM sqlite_master WHERE type='index' AND name = ? "
                               "COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE");
    st.Bind(1, bareName);
    st.Bind(2, BareName(table));
    return st.Step();
}

// ---------------------------------------------------------------- statements

// Moves "TOP n" of a SELECT to a LIMIT at the end.
void AdaptTop(std::vector<Token>& t, std::size_t selectIndex, std::string& limit)
{
    // Leaves "limit" empty when there is no TOP with a plain number after it. The callers append
    // the LIMIT themselves, at the very end, so that it takes the first rows of the sorted result
    // as TOP does.
    std::size_t i = NextSolid(t, selectIndex + 1);
    if (i < t.size() &&
        (IsWord(t[i], "DISTINCT") || IsWord(t[i], "DISTINCTROW") || IsWord(t[i], "ALL")))
    {
        // SQLite does not know this word, so the nearest one it has takes its place.
        if (IsWord(t[i], "DISTINCTROW"))
            t[i].text = "DISTINCT";
        i = NextSolid(t, i + 1);
    }
    if (i < t.size() && IsWord(t[i], "TOP"))
    {
        const std::size_t n = NextSolid(t, i + 1);
        if (n < t.size() && t[n].type == Tok::Number)
        {
            limit = t[n].text;
            std::size_t end = n + 1;
            const std::size_t pct = NextSolid(t, end);
            if (pct < t.size() && IsWord(t[pct], "PERCENT"))
                end = pct + 1;
            // The tokens are blanked and not erased, which keeps the positions of those behind
            // them. One space remains, so that SELECT TOP 5 a does not run together.
            for (std::size_t k = i; k < end; ++k)
                t[k] = {Tok::Space, k == i ? " " : ""};
        }
    }
}

// Top-level clause keyword positions of a SELECT.
struct SelectClauses
{
    // Positions in the token vector, npos where a clause is missing. They hold as long as no token
    // is added or removed.
    std::size_t select = std::string::npos, from = std::string::npos, where = std::string::npos,
                group = std::string::npos, having = std::string::npos, order = std::string::npos,
                limit = std::string::npos, into = std::string::npos;
    bool distinct = false, join = false, compound = false, commaFrom = false;
};

// Notes the first place of each clause keyword outside parentheses, so a subselect's FROM or WHERE
// does not pass for the statement's own. In a UNION the positions are thus those that come first,
// and the compound flag tells callers that there is more than one SELECT.
SelectClauses FindClauses(const std::vector<Token>& t)
{
    SelectClauses c;
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        const Token& k = t[i];
        if (k.type == Tok::Symbol)
        {
            // A comma at the top level between FROM and the next clause means a list of tables, as
            // in FROM a, b. Commas in the column list come before FROM is seen and do not count.
            if (k.text == "(")
                ++depth;
            else if (k.text == ")")
                --depth;
            else if (k.text == "," && depth == 0 && c.from != std::string::npos &&
                     c.where == std::string::npos && c.group == std::string::npos &&
                     c.order == std::string::npos)
                c.commaFrom = true;
            continue;
        }
        if (depth != 0 || k.type != Tok::Word)
            continue;
        const std::string up = Upper(k.text);
        // INTO counts only between SELECT and FROM, which keeps the INTO of an INSERT from being
        // taken for a SELECT that makes a table.
        if (up == "SELECT" && c.select == std::string::npos)
            c.select = i;
        else if (up == "DISTINCT" && c.from == std::string::npos)
            c.distinct = true;
        else if (up == "INTO" && c.from == std::string::npos && c.select != std::string::npos)
            c.into = i;
        else if (up == "FROM" && c.from == std::string::npos)
            c.from = i;
        else if (up == "WHERE" && c.where == std::string::npos)
            c.where = i;
        else if (up == "GROUP" && c.group == std::string::npos)
            c.group = i;
        else if (up == "HAVING" && c.having == std::string::npos)
            c.having = i;
        else if (up == "ORDER" && c.order == std::string::npos)
            c.order = i;
        else if (up == "LIMIT" && c.limit == std::string::npos)
            c.limit = i;
        else if (up == "JOIN")
            c.join = true;
        else if (up == "UNION" || up == "EXCEPT" || up == "INTERSECT")
            c.compound = true;
    }
    return c;
}

// Spaces go as well, so that callers can put LIMIT or WHERE straight behind the text. A statement
// of nothing but spaces and semicolons becomes an empty vector.
void StripTrailingSemicolons(std::vector<Token>& t)
{
    while (!t.empty() &&
           (t.back().type == Tok::Space || (t.back().type == Tok::Symbol && t.back().text == ";")))
        t.pop_back();
}

// The form for AdaptQuery, which has no database at hand. SELECT INTO therefore becomes CREATE
// TABLE AS, where SQLite picks the column types; AdaptSelectStatement carries the declared types
// over instead.
std::string AdaptSelect(std::vector<Token>& t, std::size_t selectIndex)
{
    std::string limit;
    AdaptTop(t, selectIndex, limit);
    SelectClauses c = FindClauses(t);
    std::string out;
    if (c.into != std::string::npos && c.from != std::string::npos)
    {
        // SELECT list INTO target FROM ... -> CREATE TABLE target AS SELECT list FROM ...
        const std::size_t target = NextSolid(t, c.into + 1);
        std::string name = t[target].text;
        out = "CREATE TABLE " + Bracketed(name) + " AS " + Join(t, 0, c.into) + Join(t, target + 1);
    }
    else
        out = Join(t);
    if (!limit.empty())
        out += " LIMIT " + limit;
    return out;
}

std::string Trimmed(std::string s);

// A SELECT run as a statement: "SELECT ... INTO t FROM ..." makes t with the declared types of
// the source columns (text columns keep their width and case rule) and fills it.
std::vector<std::string> AdaptSelectStatement(CDatabase& db, std::vector<Token>& t,
                                              std::size_t selectIndex)
{
    // CREATE TABLE AS would keep just a rough type for each column and lose widths and collations,
    // so the table is made from the source columns' declared types and then filled by a second
    // statement.
    std::string limit;
    AdaptTop(t, selectIndex, limit);
    SelectClauses c = FindClauses(t);
    if (c.into == std::string::npos || c.from == std::string::npos)
    {
        std::string out = Join(t);
        if (!limit.empty())
            out += " LIMIT " + limit;
        return {out};
    }
    const std::size_t target = NextSolid(t, c.into + 1);
    const std::string table = Bracketed(t[target].text);
    // The INTO and its target are cut out, which leaves the plain query: SELECT a INTO t FROM s
    // becomes SELECT a FROM s. It is used three times: to learn the columns, to fill the table,
    // and in the CREATE TABLE AS for repeated names.
    std::string select = Trimmed(Join(t, 0, c.into)) + " " + Trimmed(Join(t, target + 1));
    if (!limit.empty())
        select += " LIMIT " + limit;
    // Prepared but not stepped: SQLite can name the columns and their declared types from that.
    // The source tables must exist already when the statement is adapted.
    CStatement probe = db.Prepare(select);
    const int n = sqlite3_column_count(probe.get());
    std::vector<std::string> seen;
    std::string defs;
    for (int i = 0; i < n; ++i)
    {
        const char* name = sqlite3_column_name(probe.get(), i);
        const char* decl = sqlite3_column_decltype(probe.get(), i);
        const std::string up = Upper(name ? name : "");
        // A table cannot have two columns of one name, ignoring case. CREATE TABLE AS gives the
        // repeated ones new names, so such a query is left to it.
        if (std::find(seen.begin(), seen.end(), up) != seen.end())
            return {"CREATE TABLE " + table + " AS " + select}; // repeated names: SQLite's own
        seen.push_back(up);
        std::string type;
        // An expression such as a+1 has no declared type, and its column is then made without one.
        if (decl && *decl)
        {
            try
            {
                // The declared type comes back without its collation, so TEXT(50) is mapped again
                // to regain COLLATE NOCASE. A type MapType does not know, such as BIGINT, is kept
                // as it was declared.
                type = " " + MapColumnType(decl);
            }
            catch (const CDBException&)
            {
                type = " " + std::string(decl);
            }
        }
        defs += (i ? ", " : "") + Bracketed(name ? name : "") + type;
    }
    // The table must be made before it is filled. The INSERT names no columns and relies on both
    // statements having them in the query's order.
    return {"CREATE TABLE " + table + " (" + defs + ")", "INSERT INTO " + table + " " + select};
}

// Blank text gives empty text, so callers can use the result to ask whether a clause holds
// anything.
std::string Trimmed(std::string s)
{
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Adding and dropping columns is left to SQLite's own ALTER TABLE. Adding or dropping a constraint
// and altering a column go through ReadShape and RebuildStatements. A statement about something
// other than a table, or with another action, passes through as it is.
std::vector<std::string> AdaptAlter(CDatabase& db, std::vector<Token>& t, std::size_t alterIndex)
{
    // ALTER TABLE name action ...
    const std::size_t tableKw = NextSolid(t, alterIndex + 1);
    const std::size_t nameIdx = NextSolid(t, tableKw + 1);
    if (tableKw >= t.size() || !IsWord(t[tableKw], "TABLE") || nameIdx >= t.size())
        return {Join(t)};
    const std::string table = Bracketed(t[nameIdx].text);
    std::size_t act = NextSolid(t, nameIdx + 1);
    if (act >= t.size())
        throw CDBException("Syntax error in ALTER TABLE statement.");
    const std::string action = Upper(t[act].text);
    if (action == "ADD")
    {
        std::size_t i = NextSolid(t, act + 1);
        if (i < t.size() && IsWord(t[i], "COLUMN"))
            i = NextSolid(t, i + 1);
        if (i < t.size() && (IsWord(t[i], "CONSTRAINT") || IsWord(t[i], "PRIMARY")))
        {
            // A table constraint: rebuild with it added.
            TableShape shape = ReadShape(db, table);
            // The constraint goes behind the existing definitions, where SQLite expects table
            // constraints. The column list is unchanged, so the copy takes every column over.
            std::vector<std::string> defs = shape.defs;
            std::string c = Trimmed(Join(t, i));
            defs.push_back(c);
            return RebuildStatements(shape, defs, shape.columns);
        }
        // One or more columns separated by commas: one statement each.
        std::vector<std::string> out;
        std::size_t b = i;
        int depth = 0;
        // Runs one step past the last token, so that the last column is written out without a
        // comma behind it. ADD a LONG, b TEXT(20) gives two statements, since SQLite adds one
        // column at a time; commas inside parentheses do not split.
        for (std::size_t k = i; k <= t.size(); ++k)
        {
            const bool end = k == t.size();
            if (!end && t[k].type == Tok::Symbol)
            {
                if (t[k].text == "(")
                    ++depth;
                else if (t[k].text == ")")
                    --depth;
            }
            if (end || (depth == 0 && t[k].type == Tok::Symbol && t[k].text == ","))
            {
                std::size_t e = k;
                while (e > b && t[e - 1].type == Tok::Symbol && t[e - 1].text == ";")
                    --e;
                // The first true keeps a bare COUNTER a plain INTEGER, because SQLite cannot add a
                // PRIMARY KEY column to an existing table. The second asks for the default that a
                // NOT NULL column needs here.
                out.push_back("ALTER TABLE " + table + " ADD COLUMN " +
                              AdaptColumnDef(t, b, e, true, true));
                b = k + 1;
            }
        }
        return out;
    }
    if (action == "DROP")
    {
        std::size_t i = NextSolid(t, act + 1);
        if (i < t.size() && IsWord(t[i], "CONSTRAINT"))
        {
            const std::size_t k = NextSolid(t, i + 1);
            const std::string cname = Upper(BareName(t[k].text));
            TableShape shape = ReadShape(db, table);
            std::vector<std::string> defs;
            bool found = false;
            for (std::size_t d = 0; d < shape.defs.size(); ++d)
            {
                // The constraint may stand by itself or inside a column definition, so each stored
                // definition is cut into tokens again and searched for the name. A table
                // constraint of that name is left out whole.
                std::vector<Token> dt = Tokenize(shape.defs[d]);
                std::size_t f = NextSolid(dt, 0);
                const bool isColumn = !IsTableConstraint(dt, 0);
                if (!isColumn && f < dt.size() && IsWord(dt[f], "CONSTRAINT"))
                {
                    const std::size_t n = NextSolid(dt, f + 1);
                    if (n < dt.size() && Upper(BareName(dt[n].text)) == cname)
                    {
                        found = true;
                        continue;
                    }
                }
                if (isColumn)
                {
                    // "name type CONSTRAINT k PRIMARY KEY" inside a column definition.
                    for (std::size_t q = 0; q < dt.size(); ++q)
                    {
                        if (!IsWord(dt[q], "CONSTRAINT"))
                            continue;
                        const std::size_t n = NextSolid(dt, q + 1);
                        if (n < dt.size() && Upper(BareName(dt[n].text)) == cname)
                        {
                            // Inside a column the cut runs from CONSTRAINT to the next CONSTRAINT
                            // or the end of the definition: [Code] TEXT(8) COLLATE NOCASE
                            // CONSTRAINT u UNIQUE becomes [Code] TEXT(8) COLLATE NOCASE.
                            std::size_t e = n + 1;
                            while (e < dt.size() && !IsWord(dt[e], "CONSTRAINT"))
                                ++e;
                            defs.push_back(Trimmed(Join(dt, 0, q) + Join(dt, e)));
                            found = true;
                            // Leaves the search through the tokens and passes over the push below,
                            // which would add the unchanged definition as well. A continue would
                            // only reach the inner loop.
                            goto next_def;
                        }
                    }
                }
                defs.push_back(shape.defs[d]);
            next_def:;
            }
            if (found)
                return RebuildStatements(shape, defs, shape.columns);
            // An index made under the constraint's name.
            if (IndexExists(db, BareName(table) + "_" + BareName(t[k].text), table))
                return {"DROP INDEX " + IndexName(table, t[k].text)};
            // Indexes made through Adapt carry the table's name in front and were looked for
            // above; one made without it is found under its plain name.
            if (IndexExists(db, BareName(t[k].text), table))
                return {"DROP INDEX " + Bracketed(t[k].text)};
            throw CDBException("CHECK constraint '" + BareName(t[k].text) + "' does not exist.");
        }
        if (i < t.size() && IsWord(t[i], "COLUMN"))
            i = NextSolid(t, i + 1);
        if (i >= t.size())
            throw CDBException("Syntax error in ALTER TABLE statement.");
        // SQLite refuses to drop a column that belongs to the primary key or to an index. That
        // shows when the statement runs, not here.
        return {"ALTER TABLE " + table + " DROP COLUMN " + Bracketed(t[i].text)};
    }
    if (action == "ALTER")
    {
        std::size_t i = NextSolid(t, act + 1);
        if (i < t.size() && IsWord(t[i], "COLUMN"))
            i = NextSolid(t, i + 1);
        TableShape shape = ReadShape(db, table);
        const int col = FindColumn(shape, t[i].text);
        if (col < 0)
            throw CDBException("no such column: " + BareName(t[i].text));
        // From the column's name to the end the statement reads like a column definition, so
        // AdaptColumnDef can take it as it is.
        std::vector<Token> rest(t.begin() + static_cast<long>(i), t.end());
        StripTrailingSemicolons(rest);
        std::vector<std::string> defs = shape.defs;
        // The new definition replaces the whole old one: a NOT NULL or DEFAULT that the statement
        // does not repeat is gone after the rebuild. The rows keep their values, since the column
        // is still copied by its name.
        defs[static_cast<std::size_t>(shape.defOfColumn[static_cast<std::size_t>(col)])] =
            AdaptColumnDef(rest, 0, rest.size(), true, false);
        return RebuildStatements(shape, defs, shape.columns);
    }
    return {Join(t)};
}

} // namespace

// Splits by tokens, so a semicolon inside a string, a bracketed name or a comment does not end a
// statement. Blank pieces are dropped; the others are returned with the blanks around them.
std::vector<std::string> SplitStatements(const std::string& sql)
{
    std::vector<std::string> out;
    std::vector<Token> t = Tokenize(sql);
    std::string cur;
    for (const Token& k : t)
    {
        if (k.type == Tok::Symbol && k.text == ";")
        {
            if (!Trimmed(cur).empty())
                out.push_back(cur);
            cur.clear();
        }
        else
            cur += k.text;
    }
    if (!Trimmed(cur).empty())
        out.push_back(cur);
    return out;
}

// Reads the type at the front of the text and ignores what follows it. A counter comes back as
// plain INTEGER, without its key, which is what a copied table needs. Blank or unknown types
// throw.
std::string MapColumnType(const std::string& accessType)
{
    std::vector<Token> t = Tokenize(accessType);
    const std::size_t i = NextSolid(t, 0);
    if (i >= t.size())
        throw CDBException("Missing column type.");
    std::string word, args;
    ReadType(t, i, word, args);
    return MapType(word, args).declared;
}

// Nothing is run between the statements, so the parts that look at the schema see the database as
// it was when the call began. One statement may turn into several, as a rebuild does, and blank
// ones add nothing.
std::vector<std::string> Adapt(CDatabase& db, const std::string& sql)
{
    std::vector<std::string> result;
    for (const std::string& one : SplitStatements(sql))
    {
        std::vector<Token> t = Tokenize(one);
        // Must come before the verb is handled, because the code below joins tokens to text.
        // Semicolons go afterwards so that clauses can be appended.
        AdaptExpressions(t);
        StripTrailingSemicolons(t);
        const std::size_t first = NextSolid(t, 0);
        if (first >= t.size())
            continue;
        const std::string verb = Upper(t[first].text);
        if (verb == "SELECT")
        {
            for (std::string& st : AdaptSelectStatement(db, t, first))
                result.push_back(std::move(st));
        }
        else if (verb == "CREATE")
        {
            std::size_t k = NextSolid(t, first + 1);
            bool unique = false;
            if (k < t.size() && IsWord(t[k], "UNIQUE"))
            {
                unique = true;
                k = NextSolid(t, k + 1);
            }
            // "IF NOT EXISTS" after TABLE or INDEX.
            auto skipIfNotExists = [&](std::size_t i, bool& present)
            {
                std::size_t a = NextSolid(t, i);
                const std::size_t b = NextSolid(t, a + 1);
                const std::size_t c = NextSolid(t, b + 1);
                // The three indexes never decrease, so testing the last one against the size
                // covers the others too. The result is the index of the object's name in either
                // case, with or without the three words.
                present = c < t.size() && IsWord(t[a], "IF") && IsWord(t[b], "NOT") &&
                          IsWord(t[c], "EXISTS");
                return present ? NextSolid(t, c + 1) : a;
            };
            bool ifNotExists = false;
            if (k < t.size() && (IsWord(t[k], "TABLE")))
            {
                const std::size_t name = skipIfNotExists(k + 1, ifNotExists);
                if (name >= t.size())
                    throw CDBException("Syntax error in CREATE TABLE statement.");
                result.push_back(AdaptCreateTable(t, name));
            }
            else if (k < t.size() && IsWord(t[k], "INDEX"))
            {
                // CREATE [UNIQUE] INDEX name ON table (cols) [WITH PRIMARY|DISALLOW NULL|IGNORE
                // NULL]
                const std::size_t name = skipIfNotExists(k + 1, ifNotExists);
                const std::size_t on = NextSolid(t, name + 1);
                const std::size_t table = NextSolid(t, on + 1);
                if (on >= t.size() || !IsWord(t[on], "ON") || table >= t.size())
                    throw CDBException("Syntax error in CREATE INDEX statement.");
                std::size_t open = NextSolid(t, table + 1);
                std::size_t close = 0;
                SplitList(t, open, close);
                // SQLite has no WITH clause on an index, so it is read and not carried over.
                // PRIMARY turns into UNIQUE: CREATE INDEX PK ON T (ID) WITH PRIMARY gives CREATE
                // UNIQUE INDEX [T_PK] ON [T] (ID).
                std::string with = Upper(Join(t, close + 1));
                if (with.find("PRIMARY") != std::string::npos)
                    unique = true;
                result.push_back(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                                 (ifNotExists ? "IF NOT EXISTS " : "") +
                                 IndexName(t[table].text, t[name].text) + " ON " +
                                 Bracketed(t[table].text) + " " + Join(t, open, close + 1));
            }
            else
                result.push_back(Join(t));
        }
        else if (verb == "ALTER")
        {
            for (std::string& s : AdaptAlter(db, t, first))
                result.push_back(std::move(s));
        }
        else if (verb == "DROP")
        {
            const std::size_t k = NextSolid(t, first + 1);
            if (k < t.size() && IsWord(t[k], "INDEX"))
            {
                // Access names the table after ON, which SQLite's DROP INDEX does not take. The
                // table is used to find the index, first under the name with the table in front
                // and then under the plain one. A statement without ON passes through unchanged.
                const std::size_t name = NextSolid(t, k + 1);
                const std::size_t on = NextSolid(t, name + 1);
                if (on < t.size() && IsWord(t[on], "ON"))
                {
                    const std::size_t table = NextSolid(t, on + 1);
                    const std::string bare = BareName(t[name].text);
                    if (IndexExists(db, BareName(t[table].text) + "_" + bare, t[table].text))
                        result.push_back("DROP INDEX " + IndexName(t[table].text, t[name].text));
                    else if (IndexExists(db, bare, t[table].text))
                        result.push_back("DROP INDEX " + Bracketed(bare));
                    else
                        throw CDBException("Cannot find index '" + bare + "' on table '" +
                                           BareName(t[table].text) + "'.");
                }
                else
                    result.push_back(Join(t));
            }
            else
                result.push_back(Join(t));
        }
        else
            result.push_back(Join(t));
    }
    return result;
}

// Adapts a single statement without looking at a database; it neither splits a script nor rewrites
// CREATE, ALTER or DROP. Placeholders such as ? pass through as symbols.
std::string AdaptQuery(const std::string& sql)
{
    std::vector<Token> t = Tokenize(sql);
    AdaptExpressions(t);
    StripTrailingSemicolons(t);
    const std::size_t first = NextSolid(t, 0);
    if (first < t.size() && IsWord(t[first], "SELECT"))
        return AdaptSelect(t, first);
    return Join(t);
}

// Builds the query of a record set from a table name or a SELECT, with the caller's filter and
// sort worked in, and where possible a second query that fetches one row by its id. The parts are
// put together in the Access dialect and go through AdaptQuery at the end, so filter and sort may
// use Access dates, strings and functions.
RecordsetQuery ComposeRecordsetQuery(const std::string& openSql, const std::string& columns,
                                     const std::string& filter, const std::string& sort,
                                     bool wantRowId)
{
    RecordsetQuery q;
    std::vector<Token> t = Tokenize(openSql);
    StripTrailingSemicolons(t);
    const std::size_t first = NextSolid(t, 0);
    if (first >= t.size())
        throw CDBException("The record set has no statement.");
    // Trimmed first, so that a filter or sort of blanks counts as none.
    std::string f = Trimmed(filter);
    std::string s = Trimmed(sort);
    if (!IsWord(t[first], "SELECT"))
    {
        // A table name.
        std::string name = Trimmed(Join(t));
        // Whatever does not begin with SELECT is taken as one table name, spaces included. Table
        // Parts with filter Qty>5 and sort Name, with the row id wanted, gives SELECT rowid, *
        // FROM [Parts] WHERE (Qty>5) ORDER BY Name.
        q.table = Bracketed(name);
        const std::string list = columns.empty() ? "*" : columns;
        std::string base =
            std::string("SELECT ") + (wantRowId ? "rowid, " : "") + list + " FROM " + q.table;
        // Made before the filter is added, so a row can still be fetched by its id after a change
        // that takes it out of the filter.
        if (wantRowId)
            q.lookupSql = AdaptQuery(base + " WHERE rowid = ?");
        if (!f.empty())
            base += " WHERE (" + f + ")";
        if (!s.empty())
            base += " ORDER BY " + s;
        q.sql = AdaptQuery(base);
        q.hasRowId = wantRowId;
        return q;
    }
    SelectClauses c = FindClauses(t);
    // A row id means something only when a result row stands for one row of one table. DISTINCT,
    // joins, UNION, GROUP BY, a list of tables and SELECT INTO rule that out.
    const bool simple = !c.distinct && !c.join && !c.compound && !c.commaFrom &&
                        c.group == std::string::npos && c.from != std::string::npos &&
                        c.into == std::string::npos;
    std::size_t tableIdx = c.from != std::string::npos ? NextSolid(t, c.from + 1) : t.size();
    const std::size_t afterTable = tableIdx < t.size() ? NextSolid(t, tableIdx + 1) : t.size();
    // A parenthesis after the name means a function used as a table, which has no rows of its own
    // to look up; one directly after FROM is a subselect.
    const bool isCall = afterTable < t.size() && t[afterTable].text == "(";
    if (simple && tableIdx < t.size() && t[tableIdx].text != "(" && !isCall)
    {
        // For other statements the table stays empty and hasRowId false even when the caller asked
        // for the id, so callers have to look at hasRowId and not at what they passed.
        q.table = Bracketed(t[tableIdx].text);
        q.hasRowId = wantRowId;
    }
    // Clause ends.
    const std::size_t endOfWhereOrFrom = std::min({c.group, c.having, c.order, c.limit, t.size()});
    std::string head, whereCond, tail;
    if (c.where != std::string::npos)
    {
        head = Join(t, 0, c.where);
        whereCond = Join(t, c.where + 1, endOfWhereOrFrom);
    }
    else
        head = Join(t, 0, endOfWhereOrFrom);
    // Holds GROUP BY and HAVING together, and is empty when the next clause is ORDER BY or LIMIT.
    std::string groupPart = Join(t, endOfWhereOrFrom, std::min({c.order, c.limit, t.size()}));
    std::string orderPart =
        c.order != std::string::npos ? Join(t, c.order, std::min(c.limit, t.size())) : "";
    std::string limitPart = c.limit != std::string::npos ? Join(t, c.limit) : "";
    if (q.hasRowId)
    {
        // The row id goes first: "SELECT rowid, ...".
        head = Join(t, 0, c.select + 1) + " rowid," +
               Join(t, c.select + 1, c.where != std::string::npos ? c.where : endOfWhereOrFrom);
        // Keeps the column list and the table but not the statement's own condition, order or
        // limit, so the id alone decides which row comes back. Its columns stand in the same order
        // as in the main query.
        std::string lookup =
            Join(t, 0, c.select + 1) + " rowid," +
            Join(t, c.select + 1, c.where != std::string::npos ? c.where : endOfWhereOrFrom);
        q.lookupSql = AdaptQuery(Trimmed(lookup) + " WHERE rowid = ?");
    }
    std::string sql = Trimmed(head);
    std::string cond;
    // The parentheses keep an OR on either side in its place: a=1 OR b=2 with the filter c=3
    // becomes (a=1 OR b=2) AND (c=3). Without them the AND would bind to b=2 alone.
    if (!Trimmed(whereCond).empty() && !f.empty())
        cond = "(" + Trimmed(whereCond) + ") AND (" + f + ")";
    else if (!f.empty())
        cond = "(" + f + ")";
    else
        cond = Trimmed(whereCond);
    if (!cond.empty())
        sql += " WHERE " + cond;
    if (!Trimmed(groupPart).empty())
        sql += " " + Trimmed(groupPart);
    if (!s.empty())
    {
        // The statement's own order stays in front and the caller's sort decides among rows that
        // are equal in it.
        if (!Trimmed(orderPart).empty())
            sql += " " + Trimmed(orderPart) + ", " + s;
        else
            sql += " ORDER BY " + s;
    }
    else if (!Trimmed(orderPart).empty())
        sql += " " + Trimmed(orderPart);
    // Goes last, as SQLite's grammar requires, and therefore counts the rows left after the
    // filter.
    if (!Trimmed(limitPart).empty())
        sql += " " + Trimmed(limitPart);
    q.sql = AdaptQuery(sql);
    return q;
}

// Describes a declared column type in ODBC terms: type code, type name, precision, length, scale
// and radix. A scale or radix of -1 means the type has none, which OdbcTypeFunction passes on as
// NULL. It reads the declarations MapType writes, and other ones too, since a table need not have
// been made by this code.
OdbcType DescribeDeclaredType(const std::string& declared)
{
    std::vector<Token> t = Tokenize(declared);
    const std::size_t i = NextSolid(t, 0);
    if (i >= t.size() || t[i].type != Tok::Word)
        return {SQL_VARCHAR_CODE, "VARCHAR", 255, 255, -1, -1};
    std::string word, args;
    ReadType(t, i, word, args);
    const std::string up = Upper(word);
    // "(size)" or "(precision, scale)": each part read whole, 0 when it is no number.
    const std::size_t comma = args.find(',');
    // Without a comma the position is npos and the whole text is the size. TEXT(50) gives size 50;
    // DECIMAL(10,2) gives size 10 and scale 2.
    const long size = fieldtext::WholeOr(args.substr(0, comma), 0);
    const int scale = comma == std::string::npos
                          ? 0
                          : static_cast<int>(fieldtext::WholeOr(args.substr(comma + 1), 0));
    if (up == "TEXT" || up == "CHAR" || up == "VARCHAR" || up == "CHARACTER" || up == "NCHAR" ||
        up == "NVARCHAR" || up == "STRING" || up == "ALPHANUMERIC" || up == "NTEXT" ||
        up == "VARYING CHARACTER")
    {
        // A missing size, or one that is no positive number, counts as 255.
        const long n = size > 0 ? size : 255;
        return {SQL_VARCHAR_CODE, "VARCHAR", n, n, -1, -1};
    }
    if (up == "LONGTEXT" || up == "MEMO" || up == "LONGCHAR" || up == "NOTE" || up == "CLOB" ||
        up == "LONG TEXT")
        return {-1, "LONGCHAR", 1073741823, 1073741823, -1, -1};
    if (up == "YESNO" || up == "BIT" || up == "LOGICAL" || up == "BOOLEAN")
        return {-7, "BIT", 1, 1, -1, -1};
    if (up == "BYTE" || up == "TINYINT")
        return {-6, "BYTE", 3, 1, 0, 10};
    if (up == "SHORT" || up == "SMALLINT")
        return {5, "SMALLINT", 5, 2, 0, 10};
    if (up == "INTEGER" || up == "INT" || up == "LONG" || up == "COUNTER" || up == "BIGINT")
        return {4, "INTEGER", 10, 4, 0, 10};
    if (up == "REAL" || up == "SINGLE" || up == "FLOAT4")
        return {7, "REAL", 7, 4, -1, 10};
    if (up == "DOUBLE" || up == "FLOAT" || up == "FLOAT8" || up == "NUMBER" ||
        up == "DOUBLE PRECISION")
        return {8, "DOUBLE", 15, 8, -1, 10};
    // The length is two more than the precision, for the sign and the decimal point: DECIMAL(10,2)
    // gives precision 10, length 12 and scale 2. Without a size the precision is 18.
    if (up == "DECIMAL" || up == "NUMERIC" || up == "DEC")
        return {2, "DECIMAL", size > 0 ? size : 18, (size > 0 ? size : 18) + 2, scale, 10};
    if (up == "CURRENCY" || up == "MONEY")
        return {2, "CURRENCY", 19, 21, 4, 10};
    if (up == "DATETIME" || up == "DATE" || up == "TIME" || up == "TIMESTAMP")
        return {93, "DATETIME", 19, 16, 0, -1};
    if (up == "BINARY" || up == "VARBINARY")
        return {-2, "BINARY", size > 0 ? size : 255, size > 0 ? size : 255, -1, -1};
    if (up == "LONGBINARY" || up == "BLOB" || up == "OLEOBJECT" || up == "IMAGE")
        return {-4, "LONGBINARY", 1073741823, 1073741823, -1, -1};
    if (up == "GUID")
        return {-11, "GUID", 36, 16, -1, -1};
    // Other declared types by SQLite's affinity rules.
    if (up.find("INT") != std::string::npos)
        return {4, "INTEGER", 10, 4, 0, 10};
    // The order of these tests is part of SQLite's rule: a name that holds both INT and CHAR has
    // already been taken for an integer above.
    if (up.find("CHAR") != std::string::npos || up.find("CLOB") != std::string::npos ||
        up.find("TEXT") != std::string::npos)
        return {SQL_VARCHAR_CODE, "VARCHAR", 255, 255, -1, -1};
    if (up.find("REAL") != std::string::npos || up.find("FLOA") != std::string::npos ||
        up.find("DOUB") != std::string::npos)
        return {8, "DOUBLE", 15, 8, -1, 10};
    return {2, "NUMERIC", 15, 17, 0, 10};
}

// ---------------------------------------------------------------- functions

namespace
{

// Reads a date argument: ISO text, other date text, or a day count.
bool ArgDate(sqlite3_value* v, COleDateTime& out)
{
    // Returns false for NULL and for text that is no date, which most callers answer with NULL.
    // Numbers are day counts of the OLE kind, where 0 is 1899-12-30 and the fraction is the time
    // of day.
    switch (sqlite3_value_type(v))
    {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = COleDateTime(sqlite3_value_double(v));
        return true;
    default:
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        // Asked for after the text, because sqlite3_value_text may convert the value and the count
        // has to be that of the converted text.
        const int n = sqlite3_value_bytes(v);
        out = COleDateTime::FromIsoText(t, static_cast<std::size_t>(n));
        // ISO text is tried first, as it is the form ResultDate writes; other spellings go through
        // the general parser.
        if (!out.IsValid())
            out.ParseDateTime(std::string(t, static_cast<std::size_t>(n)));
        return out.IsValid();
    }
    }
}

// Year, Month, Day, Hour, Minute, Second read straight from ISO text when they can.
template <int Part> void DatePartFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Part selects the field: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second. Text in the
    // usual form is read by its character positions without building a date, which matters for
    // queries that call this for many rows; other values go through ArgDate.
    if (argc != 1)
        return sqlite3_result_null(ctx);
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_TEXT)
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        auto d = [&](int i) { return t[i] >= '0' && t[i] <= '9'; };
        // The length test comes first and makes the positions up to 18 readable. The character
        // between date and time, at position 10, is not tested, so a space and a T both pass. In
        // 2024-03-05 14:07:09 the month is read from positions 5 and 6 as 0*10+3.
        if (n >= 19 && t[4] == '-' && t[7] == '-' && t[13] == ':' && t[16] == ':' && d(0) && d(1) &&
            d(2) && d(3) && d(5) && d(6) && d(8) && d(9) && d(11) && d(12) && d(14) && d(15) &&
            d(17) && d(18))
        {
            int r = 0;
            switch (Part)
            {
            case 0:
                r = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
                break;
            case 1:
                r = (t[5] - '0') * 10 + (t[6] - '0');
                break;
            case 2:
                r = (t[8] - '0') * 10 + (t[9] - '0');
                break;
            case 3:
                r = (t[11] - '0') * 10 + (t[12] - '0');
                break;
            case 4:
                r = (t[14] - '0') * 10 + (t[15] - '0');
                break;
            case 5:
                r = (t[17] - '0') * 10 + (t[18] - '0');
                break;
            }
            return sqlite3_result_int(ctx, r);
        }
    }
    COleDateTime dt;
    if (!ArgDate(v, dt))
        return sqlite3_result_null(ctx);
    int r = 0;
    switch (Part)
    {
    case 0:
        r = dt.GetYear();
        break;
    case 1:
        r = dt.GetMonth();
        break;
    case 2:
        r = dt.GetDay();
        break;
    case 3:
        r = dt.GetHour();
        break;
    case 4:
        r = dt.GetMinute();
        break;
    case 5:
        r = dt.GetSecond();
        break;
    }
    sqlite3_result_int(ctx, r);
}

void WeekdayFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime dt;
    if (!ArgDate(argv[0], dt))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, dt.GetDayOfWeek());
}

// A date outside the valid range becomes NULL, so date arithmetic that runs too far ends the same
// way as a missing date. SQLite is told to copy the text, because the string is gone when this
// returns.
void ResultDate(sqlite3_context* ctx, const COleDateTime& dt)
{
    if (!dt.IsValid())
        return sqlite3_result_null(ctx);
    const std::string s = dt.ToIsoText();
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void DateSerialFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    int y = sqlite3_value_int(argv[0]);
    int m = sqlite3_value_int(argv[1]);
    const int d = sqlite3_value_int(argv[2]);
    // Two-digit years: 0 to 29 fall in the 2000s and 30 to 99 in the 1900s, so 29 is 2029 and 30
    // is 1930.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Months and days outside their range carry over, as Access does.
    y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    // The year is moved first, while m is still as given. Month 14 of 2024 gives year 2025 and
    // month 2; month 0 gives December of the year before. Adding 12 before the second remainder is
    // needed because % keeps the sign of a negative number.
    m = ((m - 1) % 12 + 12) % 12 + 1;
    COleDateTime base(y, m, 1, 0, 0, 0);
    // Days are counted from the first of the month, so day 0 is the last day of the month before:
    // DateSerial(2024, 3, 0) is 2024-02-29.
    ResultDate(ctx, base + COleDateTimeSpan(static_cast<double>(d - 1)));
}

// Rebuilds the date from year, month and day, which cuts off the time.
void DateValueFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime dt;
    if (!ArgDate(argv[0], dt))
        return sqlite3_result_null(ctx);
    COleDateTime day(dt.GetYear(), dt.GetMonth(), dt.GetDay(), 0, 0, 0);
    ResultDate(ctx, day);
}

// Brings a day count or a date in another spelling to ISO text.
void CDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime dt;
    if (!ArgDate(argv[0], dt))
        return sqlite3_result_null(ctx);
    ResultDate(ctx, dt);
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultDate(ctx, COleDateTime::GetCurrentTime());
}

// Today at midnight, so that it equals stored dates without a time.
void TodayFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    COleDateTime n = COleDateTime::GetCurrentTime();
    ResultDate(ctx, COleDateTime(n.GetYear(), n.GetMonth(), n.GetDay(), 0, 0, 0));
}

// Gives the time of day as bare text such as 14:07:09, without a date in front, unlike the other
// clock functions.
void TimeFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    COleDateTime n = COleDateTime::GetCurrentTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", n.GetHour(), n.GetMinute(), n.GetSecond());
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

// DateAdd("d"|"m"|"yyyy"|"h"|"n"|"s"|"ww"|"q"|"y"|"w", n, date)
void DateAddFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime dt;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        !ArgDate(argv[2], dt))
        return sqlite3_result_null(ctx);
    std::string unit = Upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const long n = static_cast<long>(sqlite3_value_int64(argv[1]));
    if (unit == "YYYY" || unit == "M" || unit == "Q")
    {
        // A quarter is three months and a year twelve, so all three units share the calendar
        // arithmetic below.
        long months = unit == "YYYY" ? n * 12 : unit == "Q" ? n * 3 : n;
        // Counts months from year 0 so that the year carries by itself. 2024-01-31 plus one month
        // is 24288+0+1 = 24289, which divides into year 2024 with remainder 1, hence February.
        long total = dt.GetYear() * 12L + (dt.GetMonth() - 1) + months;
        int y = static_cast<int>(total / 12);
        int m = static_cast<int>(total % 12) + 1;
        int day = dt.GetDay();
        static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int last = dim[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
        // A day the new month does not have becomes its last one, so the example above ends on
        // 2024-02-29 and does not run over into March.
        day = std::min(day, last);
        return ResultDate(ctx,
                          COleDateTime(y, m, day, dt.GetHour(), dt.GetMinute(), dt.GetSecond()));
    }
    // The other units have a fixed length and are added as fractions of a day: 36 hours are 1.5. Y
    // and W add single days just as D does; WW adds weeks.
    double days = 0;
    if (unit == "D" || unit == "Y" || unit == "W")
        days = n;
    else if (unit == "WW")
        days = n * 7.0;
    else if (unit == "H")
        days = n / 24.0;
    else if (unit == "N")
        days = n / 1440.0;
    else if (unit == "S")
        days = n / 86400.0;
    else
        return sqlite3_result_error(ctx, "Invalid interval in DateAdd", -1);
    ResultDate(ctx, dt + COleDateTimeSpan(days));
}

// The result is positive when the second date is the later one. An unknown unit is an error that
// ends the statement, while a missing or unreadable date gives NULL.
void DateDiffFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime a, b;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !ArgDate(argv[1], a) || !ArgDate(argv[2], b))
        return sqlite3_result_null(ctx);
    std::string unit = Upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // Drops the time of day, so that days are counted by midnights passed: from 23:00 to 01:00 the
    // next morning is one day.
    auto dayNumber = [](const COleDateTime& d)
    {
        return std::floor(
            static_cast<double>(COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0).m_dt));
    };
    // Years, quarters and months also count boundaries, so 2023-12-31 to 2024-01-01 is one year.
    // Weeks are whole spans of seven days. The small amount added for hours and minutes makes up
    // for day fractions: a difference of three hours may come out a trifle below 3, which floor
    // would turn into 2.
    long long r = 0;
    if (unit == "YYYY")
        r = b.GetYear() - a.GetYear();
    else if (unit == "M")
        r = (b.GetYear() - a.GetYear()) * 12LL + (b.GetMonth() - a.GetMonth());
    else if (unit == "Q")
        r = (b.GetYear() - a.GetYear()) * 4LL + ((b.GetMonth() - 1) / 3 - (a.GetMonth() - 1) / 3);
    else if (unit == "D" || unit == "Y")
        r = static_cast<long long>(dayNumber(b) - dayNumber(a));
    else if (unit == "WW" || unit == "W")
        r = static_cast<long long>((dayNumber(b) - dayNumber(a)) / 7);
    else if (unit == "H")
        r = static_cast<long long>(std::floor((b - a).GetTotalHours() + 1e-9));
    else if (unit == "N")
        r = static_cast<long long>(std::floor((b - a).GetTotalMinutes() + 1e-9));
    else if (unit == "S")
        r = std::llround((b - a).GetTotalSeconds());
    else
        return sqlite3_result_error(ctx, "Invalid interval in DateDiff", -1);
    sqlite3_result_int64(ctx, r);
}

void DatePartAccessFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    COleDateTime dt;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !ArgDate(argv[1], dt))
        return sqlite3_result_null(ctx);
    std::string unit = Upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // Quarters come from the month, so May gives (5-1)/3+1 = 2. Weeks are counted in sevens from 1
    // January whatever its weekday, so day 8 of the year gives (8-1)/7+1 = 2.
    int r;
    if (unit == "YYYY")
        r = dt.GetYear();
    else if (unit == "M")
        r = dt.GetMonth();
    else if (unit == "D")
        r = dt.GetDay();
    else if (unit == "H")
        r = dt.GetHour();
    else if (unit == "N")
        r = dt.GetMinute();
    else if (unit == "S")
        r = dt.GetSecond();
    else if (unit == "Y")
        r = dt.GetDayOfYear();
    else if (unit == "W")
        r = dt.GetDayOfWeek();
    else if (unit == "Q")
        r = (dt.GetMonth() - 1) / 3 + 1;
    else if (unit == "WW")
        r = (dt.GetDayOfYear() - 1) / 7 + 1;
    else
        return sqlite3_result_error(ctx, "Invalid interval in DatePart", -1);
    sqlite3_result_int(ctx, r);
}

// NULL counts as false, like 0. SQLite works out the arguments before the call, so an error in the
// value that is not chosen still ends the statement.
void IIfFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool cond =
        sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

// Registered with one and with two arguments; without a substitute a NULL becomes 0.
void NzFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int(ctx, 0);
}

void ValFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // Blanks are taken out everywhere and not just in front, so "1 2" reads as 12.
    std::string compact;
    for (char c : s)
        if (c != ' ' && c != '\t')
            compact += c;
    // Val() of the dialect is its leading-number function by definition (" 12abc" is 12, text
    // without a number at its front 0): stored queries rely on it, and no typed value of a
    // window reaches it.
    char* end = nullptr;
    const double parsed = std::strtod(compact.c_str(), &end);
    // When strtod reads nothing it leaves the end pointer at the start, which separates text
    // without a number from a real 0, though both give 0.
    const double v = end == compact.c_str() ? 0.0 : parsed;
    // Whole values go back as integers, so that 12 does not show as 12.0. The bound lies below 2
    // to the power of 53, up to which a double holds whole numbers exactly.
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, static_cast<long long>(v));
    else
        sqlite3_result_double(ctx, v);
}

// NULL gives empty text, so functions that have to tell the two apart test the type before they
// call this. Taking the byte count keeps zero bytes inside the text.
std::string ArgText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// SQLite copies the bytes during the call, so temporary strings may be passed.
void ResultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A negative count is taken as 0 and one past the end as the whole length.
void LeftFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = ArgText(argv[0]);
    const long long n = std::max<long long>(0, sqlite3_value_int64(argv[1]));
    ResultText(ctx, s.substr(0, static_cast<std::size_t>(
                                    std::min<long long>(n, static_cast<long long>(s.size())))));
}

void RightFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = ArgText(argv[0]);
    const std::size_t n =
        static_cast<std::size_t>(std::max<long long>(0, sqlite3_value_int64(argv[1])));
    // The comparison comes first because the subtraction is unsigned and would wrap around for a
    // count longer than the text.
    ResultText(ctx, n >= s.size() ? s : s.substr(s.size() - n));
}

// Positions begin at 1: Mid('abcdef', 2, 3) gives bcd. Without a length the rest of the text is
// taken.
void MidFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = ArgText(argv[0]);
    const long long start = sqlite3_value_int64(argv[1]);
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call (Mid start)", -1);
    // Has to be tested before substr, which throws for a start past the end; an exception must not
    // pass through SQLite's C code.
    if (static_cast<std::size_t>(start) > s.size())
        return ResultText(ctx, std::string());
    std::size_t len = std::string::npos;
    if (argc > 2)
        len = static_cast<std::size_t>(std::max<long long>(0, sqlite3_value_int64(argv[2])));
    ResultText(ctx, s.substr(static_cast<std::size_t>(start - 1), len));
}

// Counts bytes, the same unit that Left, Right, Mid and InStr use for their positions, so their
// results can be combined.
void LenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
}

template <int Which> // 0 both, 1 left, 2 right
void TrimFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = ArgText(argv[0]);
    // Removes spaces alone and leaves tabs and line breaks. For text of nothing but spaces the
    // search gives npos and everything is erased.
    if (Which != 2)
        s.erase(0, s.find_first_not_of(' '));
    if (Which != 1)
    {
        const std::size_t e = s.find_last_not_of(' ');
        s.erase(e == std::string::npos ? 0 : e + 1);
    }
    ResultText(ctx, s);
}

// Works byte by byte; in the C locale the bytes of UTF-8 letters outside ASCII stay as they are.
template <bool ToUpper> void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = ArgText(argv[0]);
    for (char& c : s)
        c = static_cast<char>(ToUpper ? std::toupper(static_cast<unsigned char>(c))
                                      : std::tolower(static_cast<unsigned char>(c)));
    ResultText(ctx, s);
}

// Rounds down, so -2.5 gives -3; Fix cuts towards zero and gives -2.
void IntFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<long long>(std::floor(sqlite3_value_double(argv[0]))));
}

void FixFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<long long>(std::trunc(sqlite3_value_double(argv[0]))));
}

// CInt/CLng round half to even, as Access does.
void CIntFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The conversion functions raise an error for NULL as Access does, where the other functions
    // hand the NULL on.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    // Uses the current rounding mode, which by default goes to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    sqlite3_result_int64(ctx,
                         static_cast<long long>(std::nearbyint(sqlite3_value_double(argv[0]))));
}

// Text is read by SQLite's own rule, which takes a number at the front and gives 0 when there is
// none.
void CDblFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void CStrFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    ResultText(ctx, ArgText(argv[0]));
}

void SgnFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void InStrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The start position is an optional first argument, so with three arguments the two texts move
    // one place along.
    int a = 0;
    long long start = 1;
    if (argc == 3)
    {
        start = sqlite3_value_int64(argv[0]);
        a = 1;
    }
    if (sqlite3_value_type(argv[a]) == SQLITE_NULL ||
        sqlite3_value_type(argv[a + 1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Both texts are put in capitals, which makes the search ignore case. The position still fits
    // the original, since the length does not change.
    std::string h = ArgText(argv[a]), n = ArgText(argv[a + 1]);
    for (char& c : h)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : n)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (start < 1)
        start = 1;
    // InStr(3, 'abcabc', 'a') searches from index 2, finds index 3 and returns 4. A result of 0
    // means not found, also when the start lies past the end.
    const std::size_t p = h.find(n, static_cast<std::size_t>(start - 1));
    sqlite3_result_int64(ctx, p == std::string::npos ? 0 : static_cast<long long>(p) + 1);
}

void ReplaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = ArgText(argv[0]);
    const std::string from = ArgText(argv[1]), to = ArgText(argv[2]);
    // An empty search text would match at the same place again and again and the loop below would
    // not end.
    if (from.empty())
        return ResultText(ctx, s);
    std::string out;
    std::size_t p = 0;
    for (;;)
    {
        const std::size_t q = s.find(from, p);
        if (q == std::string::npos)
            break;
        // The search goes on behind the match in the source and not in the output, so replacing a
        // with aa comes to an end. Case matters here, unlike in InStr.
        out += s.substr(p, q - p) + to;
        p = q + from.size();
    }
    out += s.substr(p);
    ResultText(ctx, out);
}

void StrFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = ArgText(argv[0]);
    // Str leaves room for a sign: 5 gives " 5" and -5 gives "-5".
    if (!s.empty() && s[0] != '-')
        s = " " + s;
    ResultText(ctx, s);
}

void ChrFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int c = sqlite3_value_int(argv[0]);
    std::string s(1, static_cast<char>(c));
    ResultText(ctx, s);
}

void RoundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // The value is moved to whole numbers, rounded and moved back: Round(0.125, 2) rounds 12.5 to
    // 12 and gives 0.12.
    const double f = std::pow(10.0, places);
    // Access rounds half to even.
    const double r = std::nearbyint(sqlite3_value_double(argv[0]) * f) / f;
    // Rounding to no places gives an integer, so the result shows without a decimal point.
    if (places == 0)
        sqlite3_result_int64(ctx, static_cast<long long>(r));
    else
        sqlite3_result_double(ctx, r);
}

// Format(value, "fmt"): dates with the date codes of Access (yyyy, mm, dd, hh, nn, ss), numbers
// with "0", "0.0" ... patterns.
void FormatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string fmt = argc > 1 ? ArgText(argv[1]) : std::string();
    const int type = sqlite3_value_type(argv[0]);
    // The stored type of the value decides, not the pattern: a day count held as a number is
    // formatted as a number, and text is tried as a date.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
    {
        const double v = sqlite3_value_double(argv[0]);
        int decimals = 0;
        const std::size_t dot = fmt.find('.');
        // The characters behind the dot are counted, so "0.00" gives 2 decimals: length 4, less
        // the dot's index 1, less 1.
        if (dot != std::string::npos)
            decimals = static_cast<int>(fmt.size() - dot - 1);
        char buf[64];
        if (fmt.empty())
            std::snprintf(buf, sizeof buf, "%.15g", v);
        else
            std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return ResultText(ctx, buf);
    }
    COleDateTime dt;
    // Text that is no date comes back unchanged and the pattern is not used.
    if (!ArgDate(argv[0], dt))
        return ResultText(ctx, ArgText(argv[0]));
    std::string out;
    // Codes are looked for in the capitalised pattern, while other characters are copied from the
    // original at the same index and so keep their case.
    std::string up = Upper(fmt);
    for (std::size_t i = 0; i < fmt.size();)
    {
        // Moves i past the code when it matches. The chain below must therefore try longer codes
        // first, or MM would be read as M twice. Minutes are NN, because MM is the month. For 5
        // March 2024, yyyy-mm-dd gives 2024-03-05 and d.m.yy gives 5.3.24.
        auto take = [&](const char* code)
        {
            if (up.compare(i, std::strlen(code), code) == 0)
            {
                i += std::strlen(code);
                return true;
            }
            return false;
        };
        char buf[16];
        if (take("YYYY"))
            std::snprintf(buf, sizeof buf, "%04d", dt.GetYear());
        else if (take("YY"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetYear() % 100);
        else if (take("MM"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetMonth());
        else if (take("DD"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetDay());
        else if (take("HH"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetHour());
        else if (take("NN"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetMinute());
        else if (take("SS"))
            std::snprintf(buf, sizeof buf, "%02d", dt.GetSecond());
        else if (take("M"))
            std::snprintf(buf, sizeof buf, "%d", dt.GetMonth());
        else if (take("D"))
            std::snprintf(buf, sizeof buf, "%d", dt.GetDay());
        else if (take("H"))
            std::snprintf(buf, sizeof buf, "%d", dt.GetHour());
        else
        {
            // Characters that are no code are copied one byte at a time, which also keeps the loop
            // moving.
            buf[0] = fmt[i++];
            buf[1] = 0;
        }
        out += buf;
    }
    ResultText(ctx, out);
}

// What selects the value: 0 type code, 1 type name, 2 precision, 3 length, 4 scale, 5 radix.
template <int What> void OdbcTypeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const OdbcType t = DescribeDeclaredType(ArgText(argv[0]));
    long v = 0;
    switch (What)
    {
    case 0:
        v = t.dataType;
        break;
    case 1:
        return ResultText(ctx, t.typeName);
    case 2:
        v = t.precision;
        break;
    case 3:
        v = t.length;
        break;
    case 4:
        v = t.scale;
        break;
    case 5:
        v = t.radix;
        break;
    }
    // Limited to scale and radix, because a negative type code is a real value, such as -7 for
    // BIT.
    if (v < 0 && (What == 4 || What == 5))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, v);
}

// The deterministic flag promises SQLite the same result for the same arguments, which lets it
// reuse a result within a statement. A function that reads the clock must be registered without
// it.
void Register(sqlite3* db, const char* name, int argc,
              void (*fn)(sqlite3_context*, int, sqlite3_value**), bool deterministic = true)
{
    sqlite3_create_function_v2(db, name, argc,
                               SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                               fn, nullptr, nullptr, nullptr);
}

} // namespace

// Registrations belong to one connection, so this has to run on each connection that is to execute
// adapted SQL. A name used with several argument counts needs one line for each count.
void RegisterFunctions(sqlite3* db)
{
    Register(db, "corvath_odbc_type", 1, OdbcTypeFunction<0>);
    Register(db, "corvath_odbc_type_name", 1, OdbcTypeFunction<1>);
    Register(db, "corvath_odbc_precision", 1, OdbcTypeFunction<2>);
    Register(db, "corvath_odbc_length", 1, OdbcTypeFunction<3>);
    Register(db, "corvath_odbc_scale", 1, OdbcTypeFunction<4>);
    Register(db, "corvath_odbc_radix", 1, OdbcTypeFunction<5>);
    // These keep their Access names, since AdaptExpressions does not rename them. SQLite matches
    // function names without regard to case, so YEAR(d) finds this one as well.
    Register(db, "Year", 1, DatePartFunction<0>);
    Register(db, "Month", 1, DatePartFunction<1>);
    Register(db, "Day", 1, DatePartFunction<2>);
    Register(db, "Hour", 1, DatePartFunction<3>);
    Register(db, "Minute", 1, DatePartFunction<4>);
    Register(db, "Second", 1, DatePartFunction<5>);
    Register(db, "Weekday", 1, WeekdayFunction);
    Register(db, "DateSerial", 3, DateSerialFunction);
    Register(db, "DateValue", 1, DateValueFunction);
    Register(db, "CDate", 1, CDateFunction);
    Register(db, "DateAdd", 3, DateAddFunction);
    Register(db, "DateDiff", 3, DateDiffFunction);
    Register(db, "DatePart", 2, DatePartAccessFunction);
    // Passed as false because these read the clock, so their result changes while the arguments do
    // not.
    Register(db, "access_now", 0, NowFunction, false);
    Register(db, "access_date", 0, TodayFunction, false);
    Register(db, "access_time", 0, TimeFunction, false);
    Register(db, "IIf", 3, IIfFunction);
    Register(db, "Nz", 1, NzFunction);
    Register(db, "Nz", 2, NzFunction);
    Register(db, "Val", 1, ValFunction);
    // The access_ names are the ones RenamedFunction puts in; the two lists have to be changed
    // together.
    Register(db, "access_left", 2, LeftFunction);
    Register(db, "access_right", 2, RightFunction);
    Register(db, "access_mid", 2, MidFunction);
    Register(db, "access_mid", 3, MidFunction);
    Register(db, "access_len", 1, LenFunction);
    Register(db, "access_trim", 1, TrimFunction<0>);
    Register(db, "access_ltrim", 1, TrimFunction<1>);
    Register(db, "access_rtrim", 1, TrimFunction<2>);
    Register(db, "access_ucase", 1, CaseFunction<true>);
    Register(db, "access_lcase", 1, CaseFunction<false>);
    Register(db, "access_int", 1, IntFunction);
    Register(db, "Fix", 1, FixFunction);
    Register(db, "CInt", 1, CIntFunction);
    // CInt, CLng and CByte share one rounding function, and CSng shares CDbl's, so their results
    // do not differ by the width of the Access type.
    Register(db, "CLng", 1, CIntFunction);
    Register(db, "CByte", 1, CIntFunction);
    Register(db, "CDbl", 1, CDblFunction);
    Register(db, "CSng", 1, CDblFunction);
    Register(db, "CStr", 1, CStrFunction);
    Register(db, "Sgn", 1, SgnFunction);
    Register(db, "access_instr", 2, InStrFunction);
    Register(db, "access_instr", 3, InStrFunction);
    Register(db, "access_replace", 3, ReplaceFunction);
    Register(db, "access_str", 1, StrFunction);
    Register(db, "access_chr", 1, ChrFunction);
    Register(db, "access_round", 1, RoundFunction);
    Register(db, "access_round", 2, RoundFunction);
    Register(db, "access_format", 1, FormatFunction);
    Register(db, "access_format", 2, FormatFunction);
}

} // namespace accesssql
