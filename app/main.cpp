// The workbench's entry point.
#include "CorvathApp.h"

wxIMPLEMENT_APP(CCorvathApp);
