/*
 * Tests a typed key in two stages, control bytes first and then length, and hands back message
 * text, an empty string meaning acceptance.
 */
#include "db/TypedNames.h"

#include "platform/FieldText.h"
#include "platform/TextCoding.h"

namespace rules
{

std::string KeyControlMessage(std::string_view label, std::string_view text)
{
    const std::size_t at = fieldtext::KeyControlByte(text);
    if (at == std::string_view::npos)
        return {};
    return std::string(label) + " holds a control character (" +
           fieldtext::KeyControlName(text, at) + ").";
}

std::string CheckTypedName(std::string_view label, std::string_view text, std::size_t maxLength)
{
    const std::string unchanged = "\nThe value was not changed.";
    // A text that fails both tests gets only this message, since the length is not looked at after
    // it.
    if (std::string control = KeyControlMessage(label, text); !control.empty())
        return "Error: " + control + unchanged;
    const std::size_t characters = textcoding::Characters(text);
    // The limit itself passes: with maxLength 20, a text of 20 characters is accepted.
    if (maxLength > 0 && characters > maxLength)
        return "Error: " + std::string(label) + " holds at most " + std::to_string(maxLength) +
               " characters; \"" + std::string(text) + "\" has " + std::to_string(characters) +
               "." + unchanged;
    return {};
}

} // namespace rules
