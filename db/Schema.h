// The schema of a user database: one creator per table, each running the table's CREATE TABLE
// statement and storing the table's default rows, and the list of every table with its creator.
//
// A creator returns true when the table was created and its default rows stored. On a database
// error it shows the driver's message (warning box) and returns false; rows stored before the
// error stay. A table that exists already makes the CREATE statement fail, so a creator is only
// called for a table found missing. The open of a database calls CreateTableReported, which also
// shows the table's own "Error: Could not create ... table." message and lets the open go on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;

// The application's option values that the new option tables take as their first rows. The
// defaults are the application's start values.
struct SchemaOptionValues
{
    int CP1 = 1;
    int CP1Color = 0;
    int CP2 = 1;
    int CP2Color = 0;
    int PctWxVarID = 12;
    int MaxMissingWx = 5;
    int ImageType = 0;
    std::array<int, 3> OverlayYear{0, 0, 0};
    std::array<int, 3> OverlayColor{0, 0, 0};
    std::array<int, 3> OverlayWidth{1, 1, 1};
    std::array<int, 3> OverlayStyle{0, 0, 0};
    std::array<int, 4> MergeColor{0, 0, 0, 0};
    std::array<int, 4> MergeWidth{1, 1, 1, 1};
    std::array<int, 4> MergeStyle{0, 0, 0, 0};
};

// Where cvrOpts, cvrOverlays and cvrMerges take their first rows from. The application installs
// a function that returns its current option values; until then the start values are used.
using SchemaOptionSource = SchemaOptionValues (*)();
void SetSchemaOptionSource(SchemaOptionSource source);
SchemaOptionValues CurrentSchemaOptionValues();

// How the open of a database treats a table.
enum class SchemaGroup
{
    Quiet,        // created at once when missing
    Upgrade,      // its absence asks for an upgrade; created after the user agrees
    Plain,        // created in the upgrade path without asking for an upgrade
    QuietUpgrade, // created at once and also asks for an upgrade
    Template,     // comes with the template database; never probed
    Work,         // an import work table, made and dropped by the imports
};

struct SchemaTable
{
    const char* name;
    bool (*create)(CDatabase& db);
    const char* creatorName;    // the operation's name, for logs and tests
    const char* failureMessage; // shown by CreateTableReported when the creator fails; may be null
    SchemaGroup group;
    int probeOrder; // 1..36 in the order the open probes the tables; 0 when not probed
};

// Every table of the schema: first the 36 probed tables in probe order, then the tables that come
// with the template database, then the import work tables. refDOIUnits and refDOICause list their
// copy from the template database (CopyDOIUnitsFromMaster, CopyDOICauseFromMaster) as creator.
const std::vector<SchemaTable>& SchemaTables();

// The entry of a table (names compared without regard to case), or null.
const SchemaTable* FindSchemaTable(std::string_view name);

// Runs the table's creator; when it fails, shows the table's failure message (OK box) and
// returns false. The open goes on either way.
bool CreateTableReported(CDatabase& db, const SchemaTable& table);

// Runs every creator that a new database needs, in list order, with the plain creators of
// refDOIUnits and refDOICause in place of their copies (the tables stay empty), and without the
// work tables. This is how the template database is built. Returns false when any creator failed.
bool CreateAllTables(CDatabase& db);

// True when "SELECT * FROM <table>" opens; any database error counts as absent, silently.
bool SchemaTableExists(CDatabase& db, const std::string& table);

// Program tables: options, events, terms and import layouts.
bool CreateOptsTable(CDatabase& db);
bool CreateFxOptsTable(CDatabase& db);
bool CreateFxVarsTable(CDatabase& db);
bool CreateOverlaysTable(CDatabase& db);
bool CreateMergesTable(CDatabase& db);
bool CreateDailyEventsTable(CDatabase& db);
bool CreateHourlyEventsTable(CDatabase& db);
bool CreateSowOptionsTable(CDatabase& db);
bool CreateSowThresholdsTable(CDatabase& db);
bool CreateTermTable(CDatabase& db);
bool CreateTermDatesTable(CDatabase& db);
bool CreateTermPercentilesTable(CDatabase& db);
bool CreateGenericFireImportsTable(CDatabase& db);
bool CreateGenericFireFieldsTable(CDatabase& db);
bool CreateGenericWxImportsTable(CDatabase& db);
bool CreateGenericWxFieldsTable(CDatabase& db);
bool CreateUserVarsTable(CDatabase& db);
bool CreateUserValsTable(CDatabase& db);
bool CreateCandidatesTable(CDatabase& db);

// Program tables: saved runs, batches, reports and others.
bool CreateRunsTable(CDatabase& db);
bool CreateRunDescriptionTable(CDatabase& db);
bool CreateRunClimateOptionsTable(CDatabase& db);
bool CreateRunFireAssociationsTable(CDatabase& db);
bool CreateRunFireOptionsTable(CDatabase& db);
bool CreateRunWxStationTable(CDatabase& db);
bool CreateRunOptionsTable(CDatabase& db);
bool CreateRunPocketCardTable(CDatabase& db);
bool CreateBatchTable(CDatabase& db);
bool CreateBatchRunsTable(CDatabase& db);
bool CreateBatchOptionsTable(CDatabase& db);
bool CreateReportsTable(CDatabase& db);
bool CreateReportOptionsTable(CDatabase& db);
bool CreateLFITable(CDatabase& db);
bool CreateFireRiskTable(CDatabase& db);
bool CreateInitTable(CDatabase& db);

// The two reference tables filled from the template database, created empty (the template
// database itself is built with these; a user database gets them through the copies).
bool CreateDOIUnitsTable(CDatabase& db);
bool CreateDOICauseTable(CDatabase& db);

// Import work tables. The readers drop a table left behind before creating it again.
bool CreateTempWxTable(CDatabase& db);
bool CreateTempFireTable(CDatabase& db);
bool TempWxTableExists(CDatabase& db);
bool TempFireTableExists(CDatabase& db);

// Tables that come with the template database (the program never creates them in a user
// database; the template is built with these).
bool CreateWxObsTable(CDatabase& db);
bool CreateWxStationTable(CDatabase& db);
bool CreateSIGSTable(CDatabase& db);
bool CreateSIGCatalogTable(CDatabase& db);
bool CreateDescriptionTable(CDatabase& db);
bool CreateFireTable(CDatabase& db);
bool CreateFireAgencyTable(CDatabase& db);
bool CreateFireRegionsTable(CDatabase& db);
bool CreateFireUnitsTable(CDatabase& db);
bool CreateFireSubunitsTable(CDatabase& db);
bool CreateFireAssociationsTable(CDatabase& db);
bool CreateFireOptionsTable(CDatabase& db);
bool CreateCustomFireTable(CDatabase& db);
bool CreateStateTable(CDatabase& db);
bool CreateCountyTable(CDatabase& db);
bool CreateWxStnTypeTable(CDatabase& db);
bool CreateWxObsAgyTable(CDatabase& db);
bool CreateStatisticalCauseTable(CDatabase& db);
bool CreateDOIFiresTable(CDatabase& db);
bool CreateClimateOptionsTable(CDatabase& db);
bool CreateSeasonBinsTable(CDatabase& db);
bool CreateGraphOptionsTable(CDatabase& db);
bool CreatePocketCardTable(CDatabase& db);
