// Date and weather helpers shared by the daily passes, the report writers and the dialogs: the
// leap-year rule, the fixed 366-day calendar on which every seasonal comparison is made, month
// names, dew point, saturation vapour pressure and vapour-pressure deficit in the units of the
// weather records (degrees Fahrenheit, whole percent, Pa), day length, relative humidity from a
// wet-bulb or dew-point reading, the temporary report path and rounding half up.
//
// The 366-day calendar numbers the days of every year as if it were a leap year: 1 January is
// day 1, 29 February day 60, 1 March day 61 and 31 December day 366; in a non-leap year day 60
// does not occur.
#pragma once

#include "db/OleDateTime.h"

#include <filesystem>
#include <string>

bool IsLeapYear(int year);

// Day number on the 366-day calendar; -1 for a date that does not exist (month or day out of
// range, or 29 February of a non-leap year).
int DayOfYear366(int year, int month, int day);
// The same for a date; -1 for a date that is not valid.
int DayOfYear366(const COleDateTime& date);

// The date of 1 January of the year plus an offset on the 366-day calendar (0 is 1 January; in a
// non-leap year offsets 59 and 60 both give 1 March). False when the offset lies outside plus or
// minus 3615897 days or the result falls outside the years 100 to 9999.
bool DateFromDayOfYear366(int year, int offset, int& outYear, int& outMonth, int& outDay);
// The same as a date (midnight); status invalid when out of range.
COleDateTime DateFromDayOfYear366(int year, int offset);

// 1 to 11 for "January" .. "November" (case ignored); every other text, "December" included, 12.
int MonthFromName(const std::string& name);

// Dew point (F) of a humidity (%) and a temperature (F). The temperature is taken as at most
// 140 and the humidity as at least 5.
double DewPoint(int relativeHumidity, double temperature);

// Saturation vapour pressure (Pa) at a temperature in F.
double SatVaporPressure(double temperature);

// Vapour-pressure deficit (Pa) from a humidity (%) and a temperature (F); never negative.
double VpdFromRH(double relativeHumidity, double temperature);

// Vapour-pressure deficit (Pa) from a dew point and a temperature (both F); never negative.
double VpdFromDewPoint(double dewPoint, double temperature);

// Length of the day (s) at a latitude (degrees, north positive) on a day of the year. A latitude
// beyond the poles is taken at the pole; polar day gives 86400 s and polar night 0 s.
double DayLength(double latitude, int dayOfYear);

// Rounds halves towards plus infinity: 2.5 gives 3, -2.5 gives -2.
double RoundHalfUp(double x);

// Temperature in kelvin of a temperature in F.
double FahrenheitToKelvin(double fahrenheit);

// Saturation vapour pressure (mb) at a temperature in kelvin; 6.11 mb at the freezing point.
double SatVaporPressureMb(double kelvin);

// Relative humidity (whole percent, 1 to 100) from dry- and wet-bulb temperatures (kelvin) at a
// station pressure (mb).
int RHFromWetBulb(double dryKelvin, double wetKelvin, double pressureMb);

// Relative humidity (whole percent, not clamped) from a temperature and a dew point (both F).
int RHFromDewPoint(double temperature, double dewPoint);

// The first free report file name "CVR%05d.txt" in a folder (the database folder), as a full
// path: no file, folder or link (a dangling one too) has that name. The file is not created
// (WriteTempReportFile and platform::CreateNewFile make it as a plain new file).
std::filesystem::path MakeTempReportPath(const std::filesystem::path& folder);
