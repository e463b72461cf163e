// The fire-business candidates list: one row per fire analysis an analyst chose to keep (station
// or SIG, years, season window, variable and fuel model, the station's green-up and freeze dates,
// and the fit and coefficients of the fire-day, large-fire-day and multiple-fire-day models),
// with a free comment. The rows live in cvrCandidates; the data source gives the grid of the
// candidates window its cells, sorts, stores comments, exports the rows as comma-separated text
// and deletes ranges of rows.
#pragma once

#include "db/OleDateTime.h"
#include "db/Recordset.h"

#include <ostream>
#include <string>

class CCorvathSet;
class CFireStats;

// cvrCandidates, all 36 columns.
class CCandidateSet : public CRecordset
{
public:
    explicit CCandidateSet(CDatabase* pDatabase);
    ~CCandidateSet() override;

    std::string m_SIG_Station;
    std::string m_MODEL;
    std::string m_VarName;
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    COleDateTime m_GreenJulian;
    COleDateTime m_FreezeJulian;
    std::string m_FD_Type;
    double m_FD_R2 = 0, m_FD_Chi2 = 0, m_FD_PVal = 0, m_FD_PMin = 0, m_FD_PMax = 0;
    double m_FD_Beta0 = 0, m_FD_Beta1 = 0;
    std::string m_LFD_Acres;
    double m_LFD_R2 = 0, m_LFD_Chi2 = 0, m_LFD_PVal = 0, m_LFD_PMin = 0, m_LFD_PMax = 0;
    double m_LFD_Beta0 = 0, m_LFD_Beta1 = 0;
    std::string m_MFD_NumFires;
    double m_MFD_R2 = 0, m_MFD_Chi2 = 0, m_MFD_PVal = 0, m_MFD_PMin = 0, m_MFD_PMax = 0;
    double m_MFD_Beta0 = 0, m_MFD_Beta1 = 0;
    std::string m_Comment;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrCandidates]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

namespace fires
{

// Appends the row of one analysis: the working set's station or SIG (kept whole, however long
// the SIG's name), years and window, the statistics' variable, fuel model and models, and the
// green-up and freeze dates of the station (of the SIG's first member in table order) as the
// analysis took them (a run's copy of its working set holds them, db/WorkingSet.h). `model` and
// `varName` stand where the statistics give none (no statistics, or no fuel-model text). Throws
// CDBException.
void AddCandidateRow(CCorvathSet* workingSet, const CFireStats* stats,
                     const std::string& model = std::string(),
                     const std::string& varName = std::string());

// The longest comment the list keeps.
inline constexpr std::size_t kMaxCandidateComment = 80;

class CCandidatesDataSource
{
public:
    static constexpr int kColumns = 23;
    static constexpr int kCommentColumn = 22;
    enum Group
    {
        kNone,
        kFireDay,
        kLargeFireDay,
        kMultiFireDay
    };
    static const char* Heading(int col);
    static int ColumnWidth(int col);
    static Group GroupOf(int col);
    // The sort of a column; months sort in calendar order. Empty outside 0..22.
    static std::string SortOf(int col, bool descending);

    // Requeries the set and counts its rows.
    void SetRecordset(CCandidateSet* set);
    CCandidateSet* Recordset() const { return m_set; }
    int Rows() const { return m_rows; }

    // The text of a cell; empty for a null column (a composed cell is empty when any of its
    // columns is null).
    std::string GetCell(int row, int col);
    // Stores the comment of a row (an empty text stores null). False for another column, a
    // row outside the list or a comment longer than kMaxCandidateComment.
    bool SetComment(int row, const std::string& text);
    void Sort(int col, bool descending);
    // Deletes records first..last (1-based, last limited to the row count) and counts again.
    // False when nothing was deleted.
    bool DeleteRange(long first, long last);

    // The rows as comma-separated text: the heading line and one line per row, the shown
    // groups' columns only, every value quoted.
    void WriteCsv(std::ostream& out, bool fireDay, bool largeFireDay, bool multiFireDay);

private:
    bool MoveTo(int row);
    CCandidateSet* m_set = nullptr;
    int m_rows = 0;
    int m_current = 0;
};

// A comma-separated value in double quotes, inner quotes doubled.
std::string CsvQuote(const std::string& text);

} // namespace fires
