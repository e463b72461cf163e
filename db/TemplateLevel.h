// The level of the template database that a user database was made from or brought to. The
// template's reference rows that the open adds to a database of an earlier template (the NASF
// hierarchy of a region per state and a unit per county, the newer agencies) are added once, at
// the open that brings the database to the current level; afterwards the rows are the user's, and
// what the user deletes or renames stays so.
//
// The level is kept in the file's header (SQLite's user_version), beside no row: a copy of the
// file, a compacted copy and a backup carry it, and recording it changes no row. Levels:
//   0  a database of an earlier release or template (nothing recorded);
//   1  the template's agency hierarchy with the NASF states and counties.
#pragma once

class CDatabase;

inline constexpr int kTemplateLevel = 1;

// The recorded level; 0 when none is recorded.
int TemplateLevelOf(CDatabase& db);

// Records the level (within the caller's transaction, when there is one). Throws CDBException.
void RecordTemplateLevel(CDatabase& db, int level);
