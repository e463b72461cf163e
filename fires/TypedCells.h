// What the fire editors' grids (the fires browser, the cause-code editors) take from a cell the
// user typed into: a number only when the whole text is one and inside the bounds of its column
// as typed (rules::ReadTypedField, the rule of every editor and dialog field), a whole number in
// a column of whole numbers, a text no longer than its column in characters and free of control
// bytes, the tab included (rules::CheckTypedName, the rule of every key and name typed). A
// refused value gives a message that names the column and its bounds; the caller then stores
// nothing and the stored value stays.
#pragma once

#include "db/ValueRules.h"

#include <cstddef>
#include <string>

namespace fires
{

// A number typed into the cell `name`. Empty text: "" with `empty` set (the caller stores NULL).
// A number inside `range` (a whole number where `whole`): "" with `value` set.
// Anything else: the message, and `value` is left as it was.
std::string ReadTypedNumber(const std::string& text, const char* name, const rules::Range& range,
                            bool whole, double& value, bool& empty);

// A text typed into the cell `name` of a column holding at most `maxLength` characters:
// "" when it may be stored, else the message.
std::string CheckTypedText(const std::string& text, const char* name, std::size_t maxLength);

} // namespace fires
