#include "db/Recordset.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class CSmokeSet : public CRecordset
{
public:
    explicit CSmokeSet(CDatabase* db) : CRecordset(db)
    {
        m_nFields = 3;
        m_nDefaultType = dynaset;
    }
    std::string m_StationID;
    long m_Elevation = 0;
    COleDateTime m_GreenDate;
    std::string GetDefaultSQL() override { return "[WxStation]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[StationID]", m_StationID);
        RFX_Long(pFX, "[Elevation]", m_Elevation);
        RFX_Date(pFX, "[GreenDate]", m_GreenDate);
    }
};

} // namespace

TEST(DbSmoke, OpenExecuteWalkInsert)
{
    const auto path = std::filesystem::temp_directory_path() / "corvath_db_smoke.cvr";
    std::filesystem::remove(path);
    CDatabase db;
    db.Open(path);
    db.ExecuteSQL("CREATE TABLE [WxStation] ([StationID] CHAR(6), [Elevation] INTEGER, [GreenDate] DATETIME)");
    CSmokeSet s(&db);
    s.Open();
    EXPECT_TRUE(s.IsEOF());
    s.AddNew();
    s.m_StationID = "020207";
    s.m_Elevation = 1200;
    s.m_GreenDate.SetDate(2020, 5, 1);
    s.Update();
    s.Requery();
    ASSERT_FALSE(s.IsEOF());
    EXPECT_EQ(s.m_StationID, "020207");
    EXPECT_EQ(s.m_Elevation, 1200);
    EXPECT_EQ(s.m_GreenDate.GetMonth(), 5);
    s.Close();
    db.Close();
    std::filesystem::remove(path);
}
