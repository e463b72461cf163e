// Building the template database from the creators and the reference-row CSV files.
#include "db/TemplateData.h"
#include "platform/PlainFile.h"

#include "db/NasfHierarchy.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/TemplateLevel.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace
{

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in;
    if (const int error = platform::OpenPlainForReading(in, file); error != 0)
        throw TemplateDataError("Cannot read " + file.string() + ": " +
                                platform::ReadErrorText(file, error));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

CsvTable ParseCsv(const std::string& text, const std::string& source)
{
    CsvTable table;
    std::vector<std::string> fields;
    std::vector<bool> present;
    std::string field;
    bool quoted = false;   // the current field was quoted
    bool inQuotes = false; // inside a quoted section
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;

    auto endField = [&]()
    {
        fields.push_back(field);
        present.push_back(quoted || !field.empty());
        field.clear();
        quoted = false;
        fieldStarted = false;
    };
    auto endRecord = [&]()
    {
        endField();
        const bool blank = fields.size() == 1 && !present[0];
        if (!blank)
        {
            if (table.columns.empty())
            {
                for (std::size_t i = 0; i < fields.size(); ++i)
                    if (!present[i])
                        throw TemplateDataError(source + ":" + std::to_string(recordLine) +
                                                ": empty column name in the header");
                table.columns = fields;
            }
            else
            {
                if (fields.size() != table.columns.size())
                    throw TemplateDataError(source + ":" + std::to_string(recordLine) + ": " +
                                            std::to_string(fields.size()) +
                                            " fields, the header has " +
                                            std::to_string(table.columns.size()));
                table.rows.push_back(fields);
                table.present.push_back(present);
            }
        }
        fields.clear();
        present.clear();
        recordLine = line;
    };

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inQuotes)
        {
            if (c == '"')
            {
                if (i + 1 < text.size() && text[i + 1] == '"')
                {
                    field += '"';
                    ++i;
                }
                else
                    inQuotes = false;
            }
            else
            {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"')
        {
            if (fieldStarted)
                throw TemplateDataError(source + ":" + std::to_string(line) +
                                        ": a quote inside an unquoted field");
            inQuotes = true;
            quoted = true;
            fieldStarted = true;
        }
        else if (c == ',')
            endField();
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else if (c == '\n')
        {
            ++line;
            endRecord();
        }
        else
        {
            if (quoted)
                throw TemplateDataError(source + ":" + std::to_string(line) +
                                        ": text after a closing quote");
            field += c;
            fieldStarted = true;
        }
    }
    if (inQuotes)
        throw TemplateDataError(source + ":" + std::to_string(recordLine) + ": unterminated quote");
    if (!fields.empty() || !field.empty() || quoted)
        endRecord();
    if (table.columns.empty())
        throw TemplateDataError(source + ": no header line");
    return table;
}

std::size_t LoadTemplateCsv(CDatabase& db, const std::filesystem::path& csvFile)
{
    const std::string table = csvFile.stem().string();
    const CsvTable csv = ParseCsv(ReadFile(csvFile), csvFile.filename().string());

    const std::vector<schema_sql::Column> columns = schema_sql::Columns(db, table);
    if (columns.empty())
        throw TemplateDataError(csvFile.filename().string() + ": no table named " + table);
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < csv.columns.size(); ++i)
    {
        const std::string wanted = Lower(csv.columns[i]);
        const bool known =
            std::any_of(columns.begin(), columns.end(),
                        [&](const schema_sql::Column& c) { return Lower(c.name) == wanted; });
        if (!known)
            throw TemplateDataError(csvFile.filename().string() + ": table " + table +
                                    " has no column " + csv.columns[i]);
        names += (i ? ",[" : "[") + csv.columns[i] + "]";
        marks += i ? ",?" : "?";
    }
    const std::string insert = "INSERT INTO [" + table + "] (" + names + ") VALUES (" + marks + ")";
    for (std::size_t r = 0; r < csv.rows.size(); ++r)
    {
        std::vector<schema_sql::Value> values;
        for (std::size_t i = 0; i < csv.columns.size(); ++i)
        {
            if (csv.present[r][i])
                values.emplace_back(csv.rows[r][i]);
            else
                values.emplace_back(std::monostate{});
        }
        schema_sql::ExecuteBound(db, insert, values);
    }
    return csv.rows.size();
}

void BuildTemplateDatabase(const std::filesystem::path& output,
                           const std::filesystem::path& csvFolder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(csvFolder, ec))
        throw TemplateDataError("No reference-row folder " + csvFolder.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(csvFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".csv")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::filesystem::path temp = output;
    temp += ".tmp";
    std::filesystem::remove(temp, ec);
    try
    {
        {
            std::unique_ptr<CDatabase> db = schema_sql::Open(temp, true);
            schema_sql::Transaction trans(*db);
            if (!CreateAllTables(*db))
                throw TemplateDataError("A table of the template database could not be created");
            for (const auto& file : files)
                LoadTemplateCsv(*db, file);
            // The NASF regions and units, from the states and counties just loaded.
            CompleteNasfHierarchy(*db);
            // A database made from the template has its reference rows already.
            RecordTemplateLevel(*db, kTemplateLevel);
            trans.Commit();
            // A plain rollback journal: the template is copied as one file and read in place,
            // possibly from a folder the user cannot write.
            schema_sql::Query(*db, "PRAGMA journal_mode=DELETE");
        }
        std::filesystem::rename(temp, output);
    }
    catch (...)
    {
        std::filesystem::remove(temp, ec);
        throw;
    }
}
