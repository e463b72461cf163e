// The cause-code tables of fire records: the statistical (ORVA) causes of refFStatisticalCause,
// of which the first nine rows are the standard classes and the rest the user's own, and the DOI
// general and specific causes of refDOICause, of which general causes 10 and above are the
// user's. The editors' grids work through CauseCodeTable; the fire readers ask
// CStatCauseLookup whether a statistical cause is defined.
#pragma once

#include "db/Recordset.h"

#include <memory>
#include <string>

class CDOICauseSet;

namespace fires
{

// refFStatisticalCause: one statistical cause code.
class CStatCauseSet : public CRecordset
{
public:
    explicit CStatCauseSet(CDatabase* pDatabase);
    ~CStatCauseSet() override;

    long m_StatisticalCause = 0;
    std::string m_Abbr;
    std::string m_Descr;
    std::string m_Description;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refFStatisticalCause]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Whether a statistical cause code is defined; the table is read on each question.
class CStatCauseLookup
{
public:
    explicit CStatCauseLookup(CDatabase* pDatabase);
    ~CStatCauseLookup();
    bool IsDefined(int code);

private:
    CDatabase* m_pDatabase;
    std::unique_ptr<CStatCauseSet> m_pSet;
};

// The code the editors' New gives: the lowest positive code not taken (ORVA: all statistical
// causes; DOI: the specific causes of general cause 10).
long NextFreeStatisticalCause(CDatabase* pDatabase);
long NextFreeDOISpecificCause(CDatabase* pDatabase);

// The grid of one editor over its open record set (not owned): the cells as texts, the rows the
// user may change, and the New and Delete of a user code.
class CauseCodeTable
{
public:
    enum class Kind
    {
        Orva,
        Doi
    };
    // The record set must be open (ORVA: CStatCauseSet in table order; DOI: CDOICauseSet sorted
    // by general and specific cause).
    CauseCodeTable(Kind kind, CRecordset* set);

    Kind GetKind() const { return m_kind; }
    int Rows() const { return m_nRows; }
    int Columns() const { return m_kind == Kind::Orva ? 4 : 5; }
    static const char* Heading(Kind kind, int col);
    // Width of a column in tenths of the grid's client width.
    static double WidthFactor(Kind kind, int col);
    // The longest text a column takes (0: read-only).
    int MaxLength(int col) const;
    bool IsNumberColumn(int col) const;

    // Counts the rows again (after New or Delete).
    void Recount();
    std::string GetCell(int row, int col);
    // Whether the row may be edited or deleted: ORVA rows from the tenth on, DOI rows of general
    // cause 10 and above.
    bool IsUserRow(int row);
    // The name of a column in messages ("Abbr", "Specific" ...).
    const char* ColumnName(int col) const { return Heading(m_kind, col); }
    // Checks a value typed into a user row's column: "" when SetCell would store it, else the
    // message naming the column and its bounds. A number column takes a number only when the
    // whole text is one, from 1 up (its whole part is stored); a text column a text no longer
    // than the column holds. An empty text is always taken (NULL).
    std::string CheckCell(int col, const std::string& text) const;
    // Stores an edited cell of a user row. A value CheckCell refuses, column 0 and fixed rows
    // store nothing; "" when the value was stored, else the message.
    std::string SetCell(int row, int col, const std::string& text);
    // Adds a user code; returns its row (the last).
    int AddNew();
    // The question Delete asks for a row.
    std::string DeleteQuestion(int row);
    // Deletes a user row; false for a fixed row or a row outside the table.
    bool DeleteRow(int row);

private:
    bool MoveTo(int row);
    CStatCauseSet* Orva() const;
    CDOICauseSet* Doi() const;

    Kind m_kind;
    CRecordset* m_pSet;
    int m_nRows = 0;
};

} // namespace fires
