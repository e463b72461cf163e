#include "Calculator.h"

#include "gui/core/AppState.h"
#include "app/core/LaunchMireth.h"
#include "platform/Platform.h"

void StartCalculator()
{
    if (!LaunchMireth(corvath::AppState().m_strProgramFolder))
        platform::Get().Message(kMirethLaunchError);
}
