// The pocket-card settings of a station or SIG: one row of cvrPocketCard per working-set key
// (a station id, or "SIG - " and the SIG name), created with default values the first time a
// card is asked for, edited by the pocket-card dialog and read into a run's card data.
#pragma once

#include "db/PocketCardColumns.h"
#include "db/Recordset.h"

#include <string>

class CPocketCardSet : public CRecordset, public PocketCardColumns
{
public:
    explicit CPocketCardSet(CDatabase* pDatabase);

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrPocketCard]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the set on the row of `key`, adding it with the default settings when the key has
    // none. Returns 0; database errors pass on as CDBException.
    int FindOrCreate(const std::string& key);
};
