// The 1978 NFDRS fuel-model table of the project's reference notes
// (tests/data/reference/nfdrs/nfdrs.md, sections 5.1 and 5.2: PSW-82 Appendix, INT-39,
// as adopted there from the NCAR fire-indices table and cross-checked with two other
// transcriptions), read from the notes themselves so that the tests do not copy our own table.
#pragma once

#include <map>
#include <optional>
#include <string>

struct ReferenceCell
{
    std::optional<double> value; // none where the notes show "–" (no such fuel class)
    bool disputed = false;       // marked with a dagger: the sources disagree
};

// Per fuel-model letter, per column name of the notes (W1 W10 W100 W1000 WWOOD WHERB SG1 SGWOOD
// SGHERB DEPTH MXD HD SCM WNDFC, plus SG10 109, SG100 30 and SG1000 8 from section 5.1).
using ReferenceFuelTable = std::map<char, std::map<std::string, ReferenceCell>>;

ReferenceFuelTable LoadReferenceFuelTable1978();
