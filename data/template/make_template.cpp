// make_template <output corvath4.cvr> <folder of the reference-row CSV files>
//
// Builds the template database from the program's own table creators and the reference rows,
// then opens it once as a user database is opened (every table and column the open would add
// is then in the template, so a new database and one made from the template by a tool open
// without an upgrade and hold every column the analyses read). Runs at build time; prints the
// reason and exits with 1 when anything fails, leaving no output.
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/SchemaSql.h"
#include "db/TemplateData.h"
#include "platform/Headless.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{

// Removes a file and the journal files SQLite may leave beside it.
void RemoveDatabaseFiles(const fs::path& file)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(file.string() + suffix), ec);
}

void Build(const fs::path& output, const fs::path& csvFolder, platform::HeadlessServices& ui)
{
    const fs::path base = output.string() + ".base";
    const fs::path work = output.string() + ".building";
    RemoveDatabaseFiles(base);
    RemoveDatabaseFiles(work);
    BuildTemplateDatabase(base, csvFolder);
    fs::copy_file(base, work);
    {
        // The reference rows the open copies come from the freshly built tables.
        CCorvathDoc doc;
        doc.m_masterPath = base;
        ui.QueueAnswer(platform::Answer::Ok); // "Upgrade database", should the question come
        const bool opened = doc.OnOpenDocument(work);
        doc.OnCloseDocument();
        if (!opened)
            throw std::runtime_error("the first open of the template failed");
    }
    {
        // A plain rollback journal: the template is copied as one file and read in place,
        // possibly from a folder the user cannot write.
        std::unique_ptr<CDatabase> db = schema_sql::Open(work, false);
        schema_sql::Query(*db, "PRAGMA journal_mode=DELETE");
    }
    RemoveDatabaseFiles(CCorvathDoc::BackupPath(work));
    RemoveDatabaseFiles(base);
    fs::remove(output);
    fs::rename(work, output);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make_template <output.cvr> <csv folder>\n";
        return 2;
    }
    platform::ScopedHeadless headless;
    const fs::path output = argv[1];
    try
    {
        Build(output, argv[2], headless.services);
        // Beyond the upgrade's question and closing note, anything said is a fault of the build.
        for (const auto& m : headless.services.Messages())
            if (m.caption != "Upgrade Database?" && m.text.rfind("Updated database", 0) != 0)
                throw std::runtime_error(m.text);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_template: " << e.what() << "\n";
        for (const auto& m : headless.services.Messages())
            std::cerr << "  " << m.text << "\n";
        RemoveDatabaseFiles(output);
        RemoveDatabaseFiles(output.string() + ".building");
        RemoveDatabaseFiles(output.string() + ".base");
        return 1;
    }
    return 0;
}
