/*
 * Hands out the program's one current state through a pointer that can be exchanged, and derives
 * the dialog folder and image filter from that state's fields.
 */
#include "AppState.h"

#include "AppServices.h"

namespace corvath
{

namespace
{
CAppState* g_state = nullptr;
}

CAppState& AppState()
{
    if (g_state)
        return *g_state;
    // Built on the first call with nothing installed; its values are not carried into a state
    // installed later.
    static CAppState fallback;
    return fallback;
}

// Only the pointer is kept: the caller owns the state and must replace it here before destroying
// it.
CAppState* InstallAppState(CAppState* state)
{
    CAppState* previous = g_state;
    g_state = state;
    return previous;
}

void CAppState::SetLastFolder(const std::string& chosenPath)
{
    // Kept absolute: nothing in the program depends on its working folder.
    m_strLastFolder = FolderOfPath(AbsolutePath(std::filesystem::u8path(chosenPath)).string());
}

std::string CAppState::GetImageFilter() const
{
    return ImageFilter(m_nImageType);
}

std::string CAppState::GetImageExtension() const
{
    return ImageExtension(m_nImageType);
}

void CAppState::SetImageType(const std::string& extension)
{
    m_nImageType = ImageTypeFromExtension(extension);
}

std::filesystem::path CAppState::DialogFolder() const
{
    if (!m_strLastFolder.empty())
        return m_strLastFolder;
    if (!m_strDatabaseFolder.empty())
        return m_strDatabaseFolder;
    return m_strProgramFolder;
}

} // namespace corvath
