// A record set for queries whose columns are known only when they run. Opened with a full
// statement, it makes one CDBField per result column, typed from the column's declared type,
// and lets callers reach a field by position or by name in any letter case. A CDBField holds one
// column's value in the current row with its name and null flag, and converts between the kind
// it stores and the kind asked for on every read and write.
//
// Writing a value clears the field's null flag; writing a null or invalid date sets it, and the
// column is then written as NULL.
#pragma once

#include "db/Recordset.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDBField
{
public:
    // Kind codes.
    enum
    {
        DBVT_NULL = 0,
        DBVT_BOOL = 1,
        DBVT_UCHAR = 2,
        DBVT_SHORT = 3,
        DBVT_LONG = 4,
        DBVT_SINGLE = 5,
        DBVT_DOUBLE = 6,
        DBVT_DATE = 7,
        DBVT_STRING = 8,
        DBVT_BINARY = 9,
    };

    CDBField() = default;

    bool GetBool() const;
    char GetChar() const;
    short GetShort() const;
    long GetLong() const;
    float GetFloat() const;
    double GetDouble() const;
    COleDateTime GetDate() const;
    std::string GetString() const;
    // The bytes of a long-binary field; nullptr for every other kind.
    const std::string* GetBinary() const;

    CDBField& SetBool(bool value);
    CDBField& SetChar(char value);
    CDBField& SetShort(short value);
    CDBField& SetLong(long value);
    CDBField& SetFloat(float value);
    CDBField& SetDouble(double value);
    CDBField& SetDate(const COleDateTime& value);
    // Into a number field, a text is read whole (platform/FieldText.h): one that is no number
    // ("12abc", "1,000", "abc") throws CDBException naming it, the column and the table, and
    // leaves the field as it was; a blank text stores NULL.
    CDBField& SetText(const std::string& value);
    CDBField& SetText(const char* value) { return SetText(std::string(value ? value : "")); }
    // Stores NULL in the column at the next update.
    CDBField& SetNull();

    bool IsNull() const { return m_bNull; }
    int GetKind() const { return m_dwType; }
    const std::string& GetName() const { return m_strName; }

    // The kind and its value slots.
    int m_dwType = DBVT_NULL;
    int m_boolVal = 0;
    unsigned char m_chVal = 0;
    short m_iVal = 0;
    int m_lVal = 0;
    float m_fltVal = 0.0f;
    double m_dblVal = 0.0;
    COleDateTime m_date;
    std::string m_str; // text, and the bytes of a long binary

    bool m_bNull = true;
    std::string m_strName;
    std::string m_strTable; // the table of the record set, for messages; may be empty

    // Clears the value and the kind.
    void Clear();
};

class CODBCRecordset : public CRecordset
{
public:
    explicit CODBCRecordset(CDatabase* pDatabase);
    ~CODBCRecordset() override;

    // Statement first; the platform order (open type first) is also accepted.
    virtual bool Open(const std::string& lpszSQL, unsigned nOpenType = dynaset,
                      unsigned long dwOptions = none);
    bool Open(unsigned nOpenType = AFX_DB_USE_DEFAULT_TYPE,
              const std::string& lpszSQL = std::string(), unsigned long dwOptions = none) override;

    void DoFieldExchange(CFieldExchange* pFX) override;
    bool Update() override;

    // Column index of a name in any letter case; -1 when the result has no such column.
    int GetFieldIndex(const std::string& name) const;
    // The final (upper-cased, suffixed) name of a column; empty when there is none.
    std::string GetFieldName(int index) const;
    // The field of a column; throws CDBException when the result has no such column.
    CDBField& Field(const std::string& name);
    CDBField& Field(int index);
    CDBField& operator[](int index) { return Field(index); }
    int GetFieldCount() const { return static_cast<int>(m_nFields); }

    void FreeFields();

    // The kind a column of that ODBC SQL type gets (DBVT_*).
    static int KindOfSqlType(int sqlType);

protected:
    void OnStatementPrepared() override;
    void AfterFieldsChanged() override;
    void BuildFieldTable();

    std::unique_ptr<CDBField[]> m_pFields;
    int m_nAllocated = 0;
    std::map<std::string, int> m_nameMap;
    bool m_bReload = false;
};
