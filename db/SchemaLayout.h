// The layout the program reads: every table of the schema with the columns its creator makes.
// The open of a user database compares the file with it, so that a table or column the program
// reads is never found missing later, by a window or a report, as a bare "no such column".
#pragma once

#include <string>
#include <vector>

class CDatabase;

struct LayoutColumn
{
    std::string name;
    std::string type;         // as declared by the table's creator
    std::string defaultValue; // the declared default, or empty
};

struct LayoutTable
{
    std::string name;
    std::vector<LayoutColumn> columns;
};

// The current layout: the tables that the table creators make (db/Schema.h; the import work
// tables left out), with their columns in table order. Made once, on a database in memory.
const std::vector<LayoutTable>& CurrentLayout();

// The tables the program reads that the open of a database does not create (they come with the
// template database) and that the database lacks; the open refuses such a database. A table that
// the program creates where it is first used (the user-variable values) is not among them.
std::vector<std::string> MissingTemplateTables(CDatabase& db);

// "<table>.<column>" for every column of the current layout that an existing table of the
// database lacks (names compared without regard to case); tables the database lacks are left out.
std::vector<std::string> MissingLayoutColumns(CDatabase& db);

// Adds every column that MissingLayoutColumns names, with its declared type (and default); the
// rows take the default or NULL. Throws CDBException naming the table and the column when a
// column cannot be added.
void CompleteLayoutColumns(CDatabase& db);
