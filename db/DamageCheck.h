// Damage of a database file, found before anything is written into it.
//
// Two checks read the file. The page check (SQLite's quick check) reads every page and b-tree of
// the file; it is what every open runs first. It does not read whether each index holds exactly
// the rows of its table: an index whose keys were changed on the disk passes it, and a command
// that looks rows up through that index then misses them (an import stores a second row for a
// station-time it already holds). The full check (SQLite's integrity check) reads that too.
//
// The open runs the full check of the whole file where it stays fast (FullCheckStaysFast);
// otherwise each table that an import, a batch or an upgrade writes into is checked in full before
// its first write (ReadyToWrite), once per connection. Damage found is shown, and the user is
// asked whether to rebuild the indexes, which repairs an index that does not match its table's
// rows and changes no row. Nothing is written unless the user agrees.
#pragma once

#include <string>
#include <vector>

class CDatabase;

// What the page check of the whole file finds (the first few problems); empty when the file is
// sound. A check that cannot read the file is a problem too. Reads only.
std::vector<std::string> DatabaseDamage(CDatabase& db);

// What the full check finds (the first few problems) of the given tables and their indexes, or of
// the whole file when `tables` is empty; tables that do not exist are passed over. Reads only.
// What it finds sound is noted on the connection, and ReadyToWrite does not check it again.
std::vector<std::string> FullDamage(CDatabase& db, const std::vector<std::string>& tables = {});

// Whether the full check of the whole file stays fast enough for every open: a file of at most
// kFullCheckAtOpenBytes. The full check reads about 25 MB a second, the page check about 90
// (bench/db/bench_station_list.cpp, 10 million observations in 1.35 GB: 52 s and 15 s).
inline constexpr long long kFullCheckAtOpenBytes = 32LL * 1024 * 1024;
bool FullCheckStaysFast(CDatabase& db);

// Before a command writes into the tables (the whole file when `tables` is empty): the tables not
// yet found sound on this connection are checked in full. Damage is shown ("Error: The database
// is damaged:" with the file, `what` is about to write into it, and what the check found), and the
// user is asked whether to rebuild the indexes. Yes rebuilds the indexes of the damaged tables in
// one transaction and checks them again. True when the tables are sound (now); false when the
// user declined, or the damage stays after the rebuild (told): nothing has been written then,
// except the rebuilt indexes the user agreed to.
bool ReadyToWrite(CDatabase& db, const std::vector<std::string>& tables, const std::string& what);
