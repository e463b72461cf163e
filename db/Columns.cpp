#include "db/Columns.h"

#include <cctype>

CColumns::CColumns(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 11;
    m_nDefaultType = forwardOnly;
}

bool CColumns::Open(unsigned, const std::string&, unsigned long)
{
    const std::string table = SqlQuote(m_strTableNameParam);
    const std::string sql =
        "SELECT NULL AS table_qualifier, NULL AS table_owner, " + table +
        " AS table_name, name AS column_name, corvath_odbc_type(type) AS data_type, "
        "corvath_odbc_type_name(type) AS type_name, corvath_odbc_precision(type) AS precision, "
        "corvath_odbc_length(type) AS length, corvath_odbc_scale(type) AS scale, "
        "corvath_odbc_radix(type) AS radix, CASE WHEN \"notnull\" THEN 0 ELSE 1 END AS nullable "
        "FROM pragma_table_info(" +
        table + ") ORDER BY cid";
    const std::string filter = m_strFilter, sort = m_strSort;
    m_strFilter.clear();
    m_strSort.clear();
    try
    {
        CRecordset::Open(forwardOnly, sql, readOnly);
    }
    catch (...)
    {
        m_strFilter = filter;
        m_strSort = sort;
        Close();
        throw;
    }
    m_strFilter = filter;
    m_strSort = sort;
    return true;
}

void CColumns::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "table_qualifier", m_strQualifier);
    RFX_Text(pFX, "table_owner", m_strOwner);
    RFX_Text(pFX, "table_name", m_strTableName);
    RFX_Text(pFX, "column_name", m_strColumnName);
    RFX_Long(pFX, "data_type", m_nDataType);
    RFX_Text(pFX, "type_name", m_strTypeName);
    RFX_Long(pFX, "precision", m_lPrecision);
    RFX_Long(pFX, "length", m_lLength);
    RFX_Long(pFX, "scale", m_nScale);
    RFX_Long(pFX, "radix", m_nRadix);
    RFX_Long(pFX, "nullable", m_fNullable);
}

bool ColumnExists(CDatabase& db, const std::string& table, const std::string& column)
{
    auto upper = [](std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    CColumns cols(&db);
    cols.m_strTableNameParam = table;
    cols.Open();
    const std::string want = upper(column);
    while (!cols.IsEOF())
    {
        if (upper(cols.m_strColumnName) == want)
            return true;
        cols.MoveNext();
    }
    return false;
}
