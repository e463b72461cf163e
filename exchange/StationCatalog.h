// The station catalog import: inventory reports (header lines "WLSTINV1") in which each station
// fills one block of labelled lines. Each block adds the station to WxStation or updates it with
// the fields read; every problem of a block is one "\tError:" line of the log.
#pragma once

#include <cstdio>
#include <filesystem>

class CDatabase;

// Reads one catalog file. Returns its error count (1 for a file without a catalog header). Its
// "Imported %d stations" line counts the stations written (added or updated), not the blocks
// read. The region is read from "QV Reg:" or "FS Reg:".
long ImportStationCatalog(CDatabase& db, const std::filesystem::path& path, std::FILE* log);
