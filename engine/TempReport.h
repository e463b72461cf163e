// Names of new temporary report files: "CVR%05d.txt" with the first free number in the database
// folder. The function lives with the date and weather helpers; report writers may include
// either header.
#pragma once

#include "engine/WeatherFunctions.h"
