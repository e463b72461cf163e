#include "graphs/ImageDimensions.h"

#include "db/ValueRules.h"

namespace graphs
{

std::optional<int> ParseImageSide(const std::string& text, const std::string& side,
                                  std::string& message)
{
    message.clear();
    // The rule of every typed number: the message says what is wrong with the text.
    double value = 0;
    const std::string problem =
        rules::ReadTypedField(side, kMinImageSide, kMaxImageSide, true, text, value);
    if (problem.empty())
        return static_cast<int>(value);
    message = "ERROR: " + problem;
    return std::nullopt;
}

} // namespace graphs
