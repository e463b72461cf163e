// The column catalog of one table: one row per column with its name and its type as the
// Access driver describes it (data_type, type_name, precision, length, scale, radix, nullable).
// Callers set m_strTableNameParam, open, walk the rows and compare m_strColumnName without
// regard to case. A missing table gives no rows.
#pragma once

#include "db/Recordset.h"

class CColumns : public CRecordset
{
public:
    explicit CColumns(CDatabase* pDatabase);

    // Parameters: only the table name is used (the catalog and owner have no meaning here).
    std::string m_strQualifierParam;
    std::string m_strOwnerParam;
    std::string m_strTableNameParam;

    // Result fields, in binding order.
    std::string m_strQualifier;
    std::string m_strOwner;
    std::string m_strTableName;
    std::string m_strColumnName;
    long m_nDataType = 0;
    std::string m_strTypeName;
    long m_lPrecision = 0;
    long m_lLength = 0;
    long m_nScale = 0;
    long m_nRadix = 0;
    long m_fNullable = 0;

    // The statement and options are ignored: the set lists the columns of m_strTableNameParam.
    bool Open(unsigned nOpenType = forwardOnly, const std::string& lpszSQL = std::string(),
              unsigned long dwOptions = readOnly) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "!"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// True when the table has a column of that name (compared without regard to case).
bool ColumnExists(CDatabase& db, const std::string& table, const std::string& column);
