#include "support_db.h"

#include <sqlite3.h>

#include <atomic>
#include <unistd.h>

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("corvath_db_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string Scalar(CDatabase& db, const std::string& sql)
{
    CStatement st = db.PrepareAccess(sql);
    if (!st.Step())
        return "<none>";
    if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return "<null>";
    return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
}
