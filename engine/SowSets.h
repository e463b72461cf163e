// The database side of the calculated state of weather: the per-station usage options
// (cvrSowOptions) and thresholds (cvrSowThresholds), the options that a weather pass keeps for the
// station of its current record, and the recalculation of SR_SOW and SR_WetFlag over a station's
// records of WXObs.
#pragma once

#include "db/Recordset.h"
#include "db/WxSet.h"
#include "engine/StateOfWeather.h"

#include <memory>
#include <optional>
#include <string>

class CSowOptionsSet : public CRecordset
{
public:
    explicit CSowOptionsSet(CDatabase* pDatabase);
    std::string GetDefaultSQL() override { return "[cvrSowOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_SIG_Station;
    long m_SOW_Usage = 0;
    long m_WetFlag_Usage = 0;
};

class CSowThresholdsSet : public CRecordset
{
public:
    explicit CSowThresholdsSet(CDatabase* pDatabase);
    std::string GetDefaultSQL() override { return "[cvrSowThresholds]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Appends a row for the station with the defaults of its climate class (from WxStation;
    // class 3 when the station is not found) and requeries. The set must be open.
    void AddDefaultRow(const std::string& stationId);
    // The same with a known climate class.
    void AddDefaultRow(const std::string& stationId, int climateClass);

    // The thresholds of the current row.
    SowThresholds Thresholds() const;

    std::string m_SIG_Station;
    long m_PCNT_Clear = 85;
    long m_PCNT_Scattered = 75;
    long m_PCNT_Broken = 50;
    double m_1HR_Drizzle = 0.05;
    double m_1HR_Rain = 0.10;
    double m_1HR_Showers = 0.25;
    long m_3HR_DUR_WetFlag = 3;
    double m_3HR_AMT_WetFlag = 0.5;
    long m_24HR_DUR_WetFlag = 12;
    double m_24HR_AMT_WetFlag = 1.0;
};

// Latitude (degrees) and NFDRS climate class of a station from WxStation; false (and 0, 0) when
// the station is not found. Null columns read as 0.
bool ReadStationSowInfo(CDatabase& database, const std::string& stationId, double& latitude,
                        int& climateClass);

// The usage options of the station of a weather set's current record, kept open between records
// and re-read only when the station changes. A weather set owns one.
class CSowOptionsHolder
{
public:
    explicit CSowOptionsHolder(CDatabase* pDatabase);
    ~CSowOptionsHolder();

    // Holds the options row of the station, creating it (both usages 0) when it is missing.
    void LoadSowOptions(const std::string& stationId);
    // The state of weather and the wet flag that the station's usage codes select from the
    // record's observed and calculated values (empty for null).
    int GetEffectiveSow(const std::string& stationId, std::optional<int> sow,
                        std::optional<int> srSow);
    int GetEffectiveWetFlag(const std::string& stationId, std::optional<int> wetFlag,
                            std::optional<int> srWetFlag);

    CSowOptionsSet* Options() const { return m_pOptions.get(); }

private:
    CDatabase* m_pDatabase; // not owned
    std::unique_ptr<CSowOptionsSet> m_pOptions;
};

// The state of weather and the wet flag of the weather set's current record that its station's
// usage codes select. The holder keeps the station's options between records; a weather pass
// keeps one beside its weather set.
int GetEffectiveSow(CWxSet& set, CSowOptionsHolder& holder);
// The station's state-of-weather and wet-flag usage codes (its options row is made when missing);
// both 0 without the options table or a station.
void ReadSowUsage(CDatabase& db, const std::string& stationId, int& sowUsage, int& wetFlagUsage);
int GetEffectiveWetFlag(CWxSet& set, CSowOptionsHolder& holder);

// Recomputes SR_SOW and SR_WetFlag of the daily records ("O") of a weather set that the caller
// has opened on one station's records in the order it wants them visited, while the current
// record belongs to that station; moves to the first record itself. Creates the station's
// thresholds row when it has none. All updates go in one transaction (joined when the caller has
// one open). Returns how many records were updated. Database errors propagate as CDBException,
// after the transaction this function began has been rolled back.
long RecalcSowWetFlag(CWxSet& set);
// The same over the station's records of WXObs (sort: empty for table order, "[ObsDate]" for
// the imports).
long RecalcSowWetFlag(CDatabase& database, const std::string& stationId,
                      const std::string& sort = std::string());

// What a station's calculated state of weather rests on besides its observations and its
// thresholds row: whether it has a row in WxStation, its latitude and its climate class (null
// columns read as 0).
struct StationSowBasis
{
    bool found = false;
    double latitude = 0.0;
    int climateClass = 0;
    bool operator==(const StationSowBasis&) const = default;
};
StationSowBasis ReadStationSowBasis(CDatabase& database, const std::string& stationId);

// Every road that changes a station's latitude or climate class (the station grid and editor,
// the catalog import, the restore of a saved run's stations, the upgrade) reads the basis before
// it writes and hands it here afterwards. When the basis changed, the station's SR_SOW and
// SR_WetFlag are derived again from its records, as the recalculation command derives them, so
// that no stored value stays computed for a latitude or class the station no longer has. A
// change of climate class also brings a thresholds row that still holds the defaults of the old
// class to the defaults of the new one (a row the user set is kept). Returns the records
// updated; 0 when nothing changed. Database errors propagate.
long RederiveStationSow(CDatabase& database, const std::string& stationId,
                        const StationSowBasis& before);
// The same without a condition: after the station's thresholds row was changed.
long RederiveStationSow(CDatabase& database, const std::string& stationId);
