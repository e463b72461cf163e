#include "fires/TypedCells.h"

#include "db/TypedNames.h"

#include <cmath>

namespace fires
{

std::string ReadTypedNumber(const std::string& text, const char* name, const rules::Range& range,
                            bool whole, double& value, bool& empty)
{
    empty = rules::TrimBlanks(text).empty();
    if (empty)
        return {};
    double read = 0.0;
    // A column of whole numbers takes whole numbers: a fraction is named, not cut unseen.
    std::string refused =
        rules::ReadTypedField(name, range.low, range.high, whole, text, read, range.text);
    if (refused.empty())
        value = read;
    return refused;
}

std::string CheckTypedText(const std::string& text, const char* name, std::size_t maxLength)
{
    return rules::CheckTypedName(name, text, maxLength);
}

} // namespace fires
