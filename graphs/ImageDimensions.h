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

// The pixels typed for one side of the image; `side` names it in the message ("Width",
// "Height"). Blanks around the number are allowed. When the text is no whole number from 10 to
// 10000 (empty, letters, a fraction, a sign, out of range) the result is empty and `message`
// holds the text to show.
std::optional<int> ParseImageSide(const std::string& text, const std::string& side,
                                  std::string& message);

} // namespace graphs
