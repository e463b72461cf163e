// A database file holding the option tables the graph option pages and the overlays read and
// write: cvrGraphOptions (with its one row), cvrFxOpts, cvrOverlays and cvrOpts, as the schema
// creates them. Each test gets its own folder.
#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace graphfixture
{

class OptionsDatabase
{
public:
    explicit OptionsDatabase(const std::string& name)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_graphopts_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db.Open(folder / "options.cvr");
        for (const char* table : {"cvrGraphOptions", "cvrFxOpts", "cvrOverlays", "cvrOpts"})
        {
            const SchemaTable* t = FindSchemaTable(table);
            EXPECT_TRUE(t && t->create(db)) << table;
        }
        db.ExecuteDirect(
            "INSERT INTO cvrGraphOptions ([Horizontal Lines],[Vertical Lines],[Range Tics],"
            "[CP Tics],[Line Width],[Horizontal Line Style],[Vertical Line Style],[LineColor],"
            "[InitBargraph],[Mins],[MinsColor],[MinsWidth],[Maxs],[MaxsColor],[MaxsWidth],[CP1],"
            "[CP1Color],[CP1Width],[CP2],[CP2Color],[CP2Width],[Cause],[FD],[LFD],[MFD],"
            "[LFDAcres],[MFDFires],[AutoSave],[AutoSaveWidth],[AutoSaveHeight],"
            "[AutoSaveFileType],[AutoSaveLocation]) VALUES (1,0,1,0,2,'Dot','Dash',255,1,1,"
            "65280,3,0,16711680,4,1,65535,5,0,8421504,6,1,1,0,1,100,3,0,0,0,3,'/tmp/graphs')");
    }
    ~OptionsDatabase()
    {
        db.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string Value(const std::string& sql)
    {
        std::string out;
        return db.QueryScalar(sql, out) ? out : "<none>";
    }

    std::filesystem::path folder;
    CDatabase db;
};

} // namespace graphfixture
