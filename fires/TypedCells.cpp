#include "fires/TypedCells.h"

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
    if (const std::size_t at = ControlByte(text); at != std::string::npos)
        return "Error: " + std::string(name) + " holds a control character (" +
               ControlByteName(static_cast<unsigned char>(text[at])) +
               ").\nThe value was not changed.";
    // Characters, not bytes: a UTF-8 sequence counts once.
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    if (maxLength > 0 && characters > maxLength)
        return "Error: " + std::string(name) + " holds at most " + std::to_string(maxLength) +
               " characters; \"" + text + "\" has " + std::to_string(characters) +
               ".\nThe value was not changed.";
    return {};
}

} // namespace fires
