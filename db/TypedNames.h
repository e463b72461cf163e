// The one rule by which every editor takes a key or a name that its user typed (a station's
// name, agency unit or NESDIS id, a SIG's name, a fire's number and name, a cause code's texts,
// an agency's, region's, unit's or subunit's code and name, a term's name), so that what a window
// stores agrees with what the import readers store: no control byte, the tab included (a key
// that holds one is no key a window shows or a user types), and a length counted in characters,
// a letter beyond ASCII counting once however many bytes UTF-8 gives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rules
{

// The first control byte of a typed key or name as a message names it, the field named by
// `label` ("SIG Name holds a control character (TAB)."); "" when the text holds none. The
// dialogs put their own "ERROR: " before it.
std::string KeyControlMessage(std::string_view label, std::string_view text);

// A key or name typed into the cell or field `label` that holds at most `maxLength` characters
// (0: any length): "" when it may be stored, else the message that names the field, for example
//   Error: Name holds a control character (TAB).
//   The value was not changed.
//   Error: Name holds at most 20 characters; "..." has 21.
//   The value was not changed.
// The caller then stores nothing and the stored value stays.
std::string CheckTypedName(std::string_view label, std::string_view text, std::size_t maxLength);

} // namespace rules
