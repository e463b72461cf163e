// Opening a report file in a new text-report window, for every report writer:
//
//     const auto path = MakeTempReportPath(AppState().m_strDatabaseFolder); // "CVR%05d.txt"
//     write the whole report into path and close it;
//     OpenTextReport(path, true, "Daily Listing - 241513");
//
// With ownsFile the window owns the file and deletes it when it closes unless the user saved
// the text; without it (an export the user keeps) the file survives the window.
#pragma once

#include <filesystem>
#include <string>

class wxDocument;

// Opens the file through the "TextFile" template and shows the window; null (the file stays on
// disk) when there is no such template or the file cannot be read, which has been reported.
// An empty title shows the file's name.
wxDocument* OpenTextReport(const std::filesystem::path& path, bool ownsFile,
                           const std::string& title = std::string());
