#include "graphs/ImageDimensions.h"

#include <cctype>

namespace graphs
{

std::optional<int> ParseImageSide(const std::string& text, const std::string& side,
                                  std::string& message)
{
    message.clear();
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    bool digits = first < last;
    long value = 0;
    for (std::size_t i = first; digits && i < last; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c))
            digits = false;
        else if (value <= kMaxImageSide) // stops growing once past the range
            value = value * 10 + (c - '0');
    }
    if (digits && value >= kMinImageSide && value <= kMaxImageSide)
        return static_cast<int>(value);
    message = "ERROR: " + side + " must be a whole number of pixels from " +
              std::to_string(kMinImageSide) + " to " + std::to_string(kMaxImageSide) + ".";
    return std::nullopt;
}

} // namespace graphs
