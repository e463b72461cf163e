#include "engine/CurrentRun.h"

int g_nCurrentSavedRunID = 0;
