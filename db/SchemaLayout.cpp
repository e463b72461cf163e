#include "db/SchemaLayout.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace
{

std::string Text(CStatement& st, int column)
{
    const unsigned char* text = sqlite3_column_text(st.get(), column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Tables that the program makes where they are first used.
bool MadeOnDemand(const std::string& table)
{
    return Lower(table) == "cvruservals";
}

std::vector<LayoutTable> ReadLayout()
{
    CDatabase db;
    db.Open(":memory:");
    CreateAllTables(db);
    std::vector<LayoutTable> layout;
    for (const SchemaTable& t : SchemaTables())
    {
        if (t.group == SchemaGroup::Work)
            continue;
        LayoutTable table{t.name, {}};
        CStatement st = db.Prepare("SELECT name, type, dflt_value FROM pragma_table_info(?1)");
        st.Bind(1, std::string(t.name));
        while (st.Step())
        {
            LayoutColumn c;
            c.name = Text(st, 0);
            c.type = Text(st, 1);
            c.defaultValue = Text(st, 2);
            table.columns.push_back(std::move(c));
        }
        if (!table.columns.empty())
            layout.push_back(std::move(table));
    }
    return layout;
}

// The columns of a table of the database, lower case; empty when the table is missing.
std::vector<std::string> ColumnsOf(CDatabase& db, const std::string& table)
{
    std::vector<std::string> names;
    CStatement st = db.Prepare("SELECT name FROM pragma_table_info(?1)");
    st.Bind(1, table);
    while (st.Step())
        names.push_back(Lower(Text(st, 0)));
    return names;
}

template <class Each> void ForEachMissingColumn(CDatabase& db, Each&& each)
{
    for (const LayoutTable& table : CurrentLayout())
    {
        const std::vector<std::string> present = ColumnsOf(db, table.name);
        if (present.empty())
            continue;
        for (const LayoutColumn& column : table.columns)
            if (std::find(present.begin(), present.end(), Lower(column.name)) == present.end())
                each(table, column);
    }
}

} // namespace

const std::vector<LayoutTable>& CurrentLayout()
{
    static const std::vector<LayoutTable> layout = ReadLayout();
    return layout;
}

std::vector<std::string> MissingTemplateTables(CDatabase& db)
{
    std::vector<std::string> missing;
    for (const SchemaTable& t : SchemaTables())
        if (t.group == SchemaGroup::Template && !MadeOnDemand(t.name) &&
            !SchemaTableExists(db, t.name))
            missing.emplace_back(t.name);
    return missing;
}

std::vector<std::string> MissingLayoutColumns(CDatabase& db)
{
    std::vector<std::string> missing;
    ForEachMissingColumn(db, [&](const LayoutTable& table, const LayoutColumn& column)
                         { missing.push_back(table.name + "." + column.name); });
    return missing;
}

void CompleteLayoutColumns(CDatabase& db)
{
    ForEachMissingColumn(db,
                         [&](const LayoutTable& table, const LayoutColumn& column)
                         {
                             std::string sql = "ALTER TABLE [" + table.name + "] ADD COLUMN [" +
                                               column.name + "]";
                             if (!column.type.empty())
                                 sql += " " + column.type;
                             if (!column.defaultValue.empty())
                                 sql += " DEFAULT " + column.defaultValue;
                             try
                             {
                                 db.ExecuteDirect(sql);
                             }
                             catch (const CDBException& e)
                             {
                                 throw CDBException("Error: The column " + column.name +
                                                        " could not be added to "
                                                        "the table " +
                                                        table.name + ":\n" + e.m_strError,
                                                    e.m_nRetCode);
                             }
                         });
}
