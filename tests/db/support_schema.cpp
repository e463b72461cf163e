#include "support_schema.h"

#include <atomic>
#include <random>
#include <system_error>

namespace schema_test
{

ScratchFolder::ScratchFolder()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("corvath_schema_" + std::to_string(rd()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::unique_ptr<CDatabase> NewDatabase(const ScratchFolder& folder, const std::string& name)
{
    return schema_sql::Open(folder / name, true);
}

std::string Text(CDatabase& db, const std::string& sql)
{
    auto v = schema_sql::QueryValue(db, sql);
    return v ? schema_sql::AsText(*v) : std::string();
}

long long Int(CDatabase& db, const std::string& sql)
{
    auto v = schema_sql::QueryValue(db, sql);
    if (!v || schema_sql::IsNull(*v))
        return -999999;
    return schema_sql::AsInt(*v);
}

} // namespace schema_test
