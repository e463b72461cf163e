// The check of the "Image Dimensions" dialog, kept apart from its window: the width and the
// height of a graph image are typed as whole numbers of pixels from 10 to 10000. Nothing here
// touches a window.
#pragma once

#include <optional>
#include <string>

namespace graphs
{

inline constexpr int kMinImageSide = 10;
inline constexpr int kMaxImageSide = 10000;

// The pixels typed for one side of the image, read by the rule of every typed number
// (rules::ReadTypedField); `side` names it in the message ("Width", "Height"). When the text is
// no whole number from 10 to 10000 (empty, letters, a fraction, out of range) the result is
// empty and `message` says what is wrong ("ERROR: Width: \"abc\" is not a number. Enter a whole
// number from 10 to 10000.").
std::optional<int> ParseImageSide(const std::string& text, const std::string& side,
                                  std::string& message);

} // namespace graphs
