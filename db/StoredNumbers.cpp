#include "db/StoredNumbers.h"

#include "db/AccessSql.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/SchemaLayout.h"
#include "platform/FieldText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whether a declared column type stands for a number (not a date, a text or a binary).
bool NumberType(const std::string& declared)
{
    switch (accesssql::DescribeDeclaredType(declared).dataType)
    {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return true;
    default:
        return false;
    }
}

struct Column
{
    std::string name;
    std::string declared;
};

// The columns of every table of the database in table order, by the table's name in lower case:
// one look at the catalog for all of them.
std::map<std::string, std::vector<Column>> ColumnsOfTables(CDatabase& db)
{
    std::map<std::string, std::vector<Column>> tables;
    CStatement st = db.Prepare("SELECT m.name, p.name, p.type FROM sqlite_master AS m, "
                               "pragma_table_info(m.name) AS p WHERE m.type = 'table' "
                               "ORDER BY m.name, p.cid");
    const auto text = [&st](int column)
    {
        const auto* value = sqlite3_column_text(st.get(), column);
        return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    while (st.Step())
        tables[Lower(text(0))].push_back({text(1), text(2)});
    return tables;
}

std::string Bracket(const std::string& name)
{
    return SqlBracket(name);
}

// The columns declared as text that the program reads as whole numbers: the period length of
// the working set and of the saved runs, an item of the form's list ("7", "28 (Monthly)"). Blank
// stands for no value there (the working-set form asks for one before a run).
bool WholeNumberText(const std::string& table, const std::string& column)
{
    const std::string t = Lower(table), c = Lower(column);
    return (t == "cvrdescription" || t == "cvrrundescription") && c == "periodlength";
}

// A value of a number column that is no number: a text that is not all one number, a binary.
// In a text column read as a whole number, a text that is not blank and not one whole number.
bool NoNumber(sqlite3_stmt* st, int column, bool wholeText)
{
    switch (sqlite3_column_type(st, column))
    {
    case SQLITE_BLOB:
        return true;
    case SQLITE_TEXT:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const std::string_view value(text ? text : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
        if (wholeText)
        {
            // A whole number, alone or followed by its label in brackets ("28 (Monthly)").
            long whole = 0;
            std::string_view number = value;
            if (const std::size_t label = value.find(" ("); label != std::string_view::npos &&
                                                            value.back() == ')')
                number = value.substr(0, label);
            const fieldtext::Read read = fieldtext::Whole(number, whole);
            return read != fieldtext::Read::Number && read != fieldtext::Read::Blank;
        }
        double number = 0;
        return fieldtext::Decimal(value, number, true) != fieldtext::Read::Number;
    }
    case SQLITE_FLOAT:
        return wholeText;
    default:
        return false;
    }
}

std::string ValueText(sqlite3_stmt* st, int column)
{
    if (sqlite3_column_type(st, column) == SQLITE_BLOB)
        return "<binary>";
    if (sqlite3_column_type(st, column) == SQLITE_NULL)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string(text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

} // namespace

TextsInNumberColumns FindTextsInNumberColumns(CDatabase& db, std::size_t limit)
{
    TextsInNumberColumns result;
    const std::map<std::string, std::vector<Column>> tables = ColumnsOfTables(db);
    for (const LayoutTable& table : CurrentLayout())
    {
        const auto columns = tables.find(Lower(table.name));
        if (columns == tables.end() || columns->second.empty())
            continue;
        const std::vector<Column>& present = columns->second;
        // A column is a number column when the layout declares it one; a column the layout does
        // not know, when the database declares it one.
        // So is a text column that the program reads as a whole number.
        std::vector<std::string> numbers;
        std::vector<bool> wholeText;
        for (const Column& column : present)
        {
            const auto known = std::find_if(table.columns.begin(), table.columns.end(),
                                            [&](const LayoutColumn& c)
                                            { return Lower(c.name) == Lower(column.name); });
            const bool text = WholeNumberText(table.name, column.name);
            if (text || (known != table.columns.end() ? NumberType(known->type)
                                                      : NumberType(column.declared)))
            {
                numbers.push_back(column.name);
                wholeText.push_back(text);
            }
        }
        if (numbers.empty())
            continue;
        // The row's key as a person finds it: the first column of the table, and the
        // observation date where the table has one.
        std::vector<std::string> keys{present.front().name};
        for (const Column& column : present)
            if (Lower(column.name) == "obsdate" && column.name != keys.front())
                keys.push_back(column.name);

        // One pass over the table: only rows that hold a text or a binary in a number column
        // come back.
        std::string sql = "SELECT rowid";
        for (const std::string& key : keys)
            sql += ", " + Bracket(key);
        for (const std::string& number : numbers)
            sql += ", " + Bracket(number);
        sql += " FROM " + Bracket(table.name) + " WHERE ";
        // A number sorts below every text and binary, and NULL compares as nothing: "c >= ''"
        // holds for a text or a binary alone, and costs less than asking typeof() of each value.
        // A text column read as a whole number is looked at whole (its values are texts).
        for (std::size_t i = 0; i < numbers.size(); ++i)
            sql += std::string(i ? " OR " : "") + Bracket(numbers[i]) +
                   (wholeText[i] ? " IS NOT NULL" : " >= ''");
        CStatement st = db.Prepare(sql);
        const int first = 1 + static_cast<int>(keys.size());
        while (st.Step())
        {
            for (std::size_t i = 0; i < numbers.size(); ++i)
            {
                const int column = first + static_cast<int>(i);
                if (!NoNumber(st.get(), column, wholeText[i]))
                    continue;
                ++result.total;
                if (result.found.size() >= limit)
                    continue;
                TextInNumberColumn found;
                found.table = table.name;
                found.row = sqlite3_column_int64(st.get(), 0);
                for (std::size_t k = 0; k < keys.size(); ++k)
                {
                    const std::string value = ValueText(st.get(), 1 + static_cast<int>(k));
                    if (value.empty())
                        continue;
                    found.key +=
                        (found.key.empty() ? "" : ", ") + keys[k] + " " + fieldtext::Shown(value);
                }
                found.column = numbers[i];
                found.text = ValueText(st.get(), column);
                result.found.push_back(std::move(found));
            }
        }
    }
    return result;
}

std::string DescribeTextsInNumberColumns(const TextsInNumberColumns& texts)
{
    std::string out;
    for (const TextInNumberColumn& t : texts.found)
    {
        out += t.table + ", row " + std::to_string(t.row);
        if (!t.key.empty())
            out += " (" + t.key + ")";
        out += ", column " + t.column + ": '" + fieldtext::Shown(t.text) + "'\n";
    }
    const long long more = texts.total - static_cast<long long>(texts.found.size());
    if (more > 0)
        out += "and " + std::to_string(more) + " more\n";
    return out;
}
