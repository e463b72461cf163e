// The reader of FWX files, the older fire-weather transfer format: one daily observation a line
// in fixed columns. Lines are staged as "O" observations at 13:00, matched to stations (adding
// the stations that are missing) and stored where the station has no observation on that day;
// a day already held is a duplicate and is left as it is.
#pragma once

#include "exchange/WxStaging.h"

#include <cstdio>
#include <filesystem>

class CDatabase;

// Reads one file. Returns the number of rejected lines, or -1 when the user cancelled.
long ImportFwxFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                   bool enableFuture, const wxstage::WrccChoice& choice);
