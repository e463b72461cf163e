// "Mosslea / VANTREK Data Files" (dialog 289): the working set's station as a daily weather file
// (.wtr), a wind file (.wnd) and a weather stream (.wxs), each chosen with its own switch and
// path. OK writes the chosen files and hands each to the caller to show.
#pragma once

#include "exchange/WeatherStreams.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <string>

class CDatabase;
class CCorvathSet;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CVANTREKDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_WEATHER = 1022,
        IDC_WEATHER_LABEL = 1397,
        IDC_WEATHER_PATH = 1392,
        IDC_WEATHER_BROWSE = 1393,
        IDC_WIND = 1023,
        IDC_WIND_LABEL = 1398,
        IDC_WIND_PATH = 1394,
        IDC_WIND_BROWSE = 1395,
        IDC_STREAM = 1572,
        IDC_AVERAGE = 1062,
        IDC_GUSTS = 1063,
        IDC_STREAM_LABEL = 1396,
        IDC_STREAM_PATH = 1623,
        IDC_STREAM_BROWSE = 1622,
    };

    CVANTREKDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);

    // Takes the control values into the options and applies the enabling rules.
    void UpdateControls();
    void OnBrowse(int which); // 0 weather file, 1 wind file, 2 stream
    // Validates, writes the chosen files and shows them; stays open on any refusal.
    void OnOK();

    streams::StreamOptions m_options;
    streams::StreamResult m_result;

    // The save-file dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<std::filesystem::path(const std::string& defaultExtension,
                                        const std::string& filter)>
        m_chooseFile;
    // Shows a written file in a text window that keeps the file when it closes.
    std::function<void(const std::filesystem::path&)> m_showFile;

    wxCheckBox *m_weather = nullptr, *m_wind = nullptr, *m_stream = nullptr;
    wxTextCtrl *m_weatherPath = nullptr, *m_windPath = nullptr, *m_streamPath = nullptr;
    wxRadioButton *m_average = nullptr, *m_gusts = nullptr;

private:
    CDatabase& m_db;
    CCorvathSet& m_workingSet;
};
