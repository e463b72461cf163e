// The number of the current saved run: one value for the whole program, 0 at start-up. The
// saved-run recorder sets it (it is CRunSave::s_nCurrentRunID of runs/RunSave.h); every analysis
// copies it when made, and report headings print its value at the time of writing.
#pragma once

extern int g_nCurrentSavedRunID;
