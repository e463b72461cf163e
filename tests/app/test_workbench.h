// The workbench's own application object for window tests: the program folder is the build's,
// and the recent-file list lives in a file the test names, so that no database of the user's
// opens at start-up and the test's own list is left behind nowhere else.
#pragma once

#include "app/CorvathApp.h"

#include <filesystem>
#include <utility>

namespace apptest
{

class CTestWorkbenchApp : public CCorvathApp
{
public:
    explicit CTestWorkbenchApp(std::filesystem::path configFile)
        : m_configFile(std::move(configFile))
    {
    }

protected:
    std::filesystem::path LocateProgramFolder() const override { return CORVATH_PROGRAM_DIR; }
    std::filesystem::path SettingsFile() const override { return m_configFile; }

private:
    std::filesystem::path m_configFile;
};

} // namespace apptest
