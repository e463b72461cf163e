// The program options stored in the single row of cvrOpts: loaded when a database is opened and
// written back when it is closed. Each open database keeps its own copy (the application mirrors
// the one of the active database), so closing one database never writes another's values.
#pragma once

#include <array>

class CDatabase;
struct SchemaOptionValues;

struct ProgramOptions
{
    int CP1 = 1;
    int CP1Color = 0;
    int CP2 = 1;
    int CP2Color = 0;
    int PctWxVarID = 12;
    int MaxMissingWx = 5;
    int ImageType = 0; // LastGfxFmt
    std::array<int, 3> OverlayYear{0, 0, 0};
    std::array<int, 3> OverlayColor{0, 0, 0};
    std::array<int, 3> OverlayWidth{1, 1, 1};
    std::array<int, 3> OverlayStyle{0, 0, 0};
    std::array<int, 4> MergeColor{0, 0, 0, 0};
    std::array<int, 4> MergeStyle{0, 0, 0, 0};
    std::array<int, 4> MergeWidth{1, 1, 1, 1};
    int EnableFuture = 0;
    int VarSortOrder = 0; // 0 by variable id, 1 alphabetical, 2 by group

    // The values that a new cvrOpts, cvrOverlays or cvrMerges takes as its first row.
    SchemaOptionValues ToSchemaValues() const;

    bool operator==(const ProgramOptions&) const = default;
};

// Reads the first row of cvrOpts: a column that is NULL keeps the value it had. runSaving takes
// RunSaveOn (0 when it is NULL, and when the table has no row). A VarSortOrder outside 0..2
// becomes 0, in the options and in the row. Returns false when the table has no row (nothing
// else changes then). Throws CDBException on a database error.
bool LoadProgramOptions(CDatabase& db, ProgramOptions& options, int& runSaving);

// Writes the options into the first row of cvrOpts with RunSaveOn, and EventHours and EventDays
// 1; VarSortOrder and DL_Export are left alone. A table without a row gets nothing. Returns
// whether a row was written. Throws CDBException on a database error.
bool SaveProgramOptions(CDatabase& db, const ProgramOptions& options, int runSaving);

// Stores RunSaveOn alone in the first row. Returns whether a row was written.
bool SaveRunSaving(CDatabase& db, int runSaving);
