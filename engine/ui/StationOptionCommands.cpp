/*
 * Runs the station option commands. Those with a dialog open the rows for the given key, show the
 * dialog modally and turn a database error into a warning. Saved thresholds and a recalculation
 * also report the station's WXObs rows as changed.
 */
#include "engine/ui/StationOptionCommands.h"

#include "engine/StationOptions.h"
#include "engine/ui/CustomInitsDialog.h"
#include "engine/ui/LFIPropertySheet.h"
#include "engine/ui/SowDialogs.h"
#include "db/RowNotices.h"
#include "platform/Platform.h"

namespace stationopts
{
namespace
{
void ShowDbError(const CDBException& e)
{
    platform::ShowWarning(e.GetErrorMessage());
}
} // namespace

void SowThresholds(wxWindow* parent, CDatabase& database, const std::string& key)
{
    try
    {
        CSowThresholdsSet set(&database);
        OpenSowThresholdsRow(set, key);
        {
            // The inner block destroys the dialog, which points to the set, before the set is
            // closed.
            CSowThresholdsDlg dialog(parent, &set);
            // Saved thresholds derive the station's SR_SOW and SR_WetFlag again.
            if (dialog.ShowModal() == wxID_OK)
                RowsChanged(&database, "WXObs", {key.substr(0, 6)});
        }
        set.Close();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void SowWetFlagOptions(wxWindow* parent, CDatabase& database, const std::string& key)
{
    try
    {
        CSowOptionsSet set(&database);
        OpenSowOptionsRow(set, key);
        {
            CSowWetFlagOptionsDlg dialog(parent, &set);
            dialog.ShowModal();
        }
        set.Close();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void RecalculateSowWetFlag(CDatabase& database, const std::string& key)
{
    // Nothing is reported unless the result is positive. The notice carries the first six
    // characters of the key, so "1234567" gives "123456"; a shorter key goes in whole.
    if (RecalculateSowWetFlagCommand(database, key) > 0)
        RowsChanged(&database, "WXObs", {key.substr(0, 6)});
}

void CustomYearlyInits(wxWindow* parent, CDatabase& database, const std::string& key)
{
    if (!CustomInitsAllowedFor(key))
    {
        platform::Get().Message(kCustomInitSigMessage);
        return;
    }
    try
    {
        CCustomInitSet set(&database);
        // Filter and sort are set before Open, which applies them to the query.
        set.m_strFilter = CustomInitStationFilter(key);
        set.m_strSort = "[Year]";
        set.Open();
        {
            CCustomInitsDialog dialog(parent, key, &set);
            dialog.ShowModal();
        }
        set.Close();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void LfiOptions(wxWindow* parent, CDatabase& database, const std::string& key)
{
    try
    {
        // The sheet owns its record set and closes it in its destructor, so no Close is needed
        // here.
        CLFIPropertySheet sheet("LFI Options", parent, &database, key);
        sheet.ShowModal();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}
} // namespace stationopts
