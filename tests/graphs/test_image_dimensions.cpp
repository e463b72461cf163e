// The sizes typed into "Image Dimensions": whole numbers of pixels from 10 to 10000, anything
// else refused with a message that names the side.
#include "graphs/ImageDimensions.h"

#include <gtest/gtest.h>

// ParseImageSide returns the pixels or no value, and explains a refusal through its message
// argument. Both limits are accepted, while 9 and 10001 just beyond them are refused.
TEST(ImageDimensions, WholeNumbersFromTenToTenThousand)
{
    // Read whole by the rule of every typed number.
    const std::pair<const char*, int> accepted[] = {{"640", 640},   {"10", 10},   {"10000", 10000},
                                                    {" 800 ", 800}, {"0480", 480}, {"+640", 640},
                                                    {"640.", 640},  {"1e3", 1000}};
    for (const auto& [text, pixels] : accepted)
    {
        // Starting with old text proves that a successful parse clears the message, so a caller
        // can reuse one string.
        std::string message = "left over";
        EXPECT_EQ(graphs::ParseImageSide(text, "Width", message), pixels) << text;
        EXPECT_EQ(message, "") << text;
    }

    // Each kind of refusal has its own wording. Blanks alone count as empty, and a blank between
    // digits is no number although blanks around " 800 " are accepted. 12.5 lies within the range
    // but is not whole. The twenty-digit entry is too big for a 64-bit integer, yet is still
    // reported as out of range.
    const std::pair<const char*, const char*> refused[] = {
        {"abc", ": \"abc\" is not a number."},
        {"", " is empty."},
        {"   ", " is empty."},
        {"12abc", ": \"12abc\" is not a number."},
        {"6 40", ": \"6 40\" is not a number."},
        {"2,5", ": \"2,5\" is not a number."},
        {"1,000", ": \"1,000\" is not a number."},
        {"12.5", ": 12.5 is not a whole number."},
        {"-640", ": -640 is outside 10 to 10000."},
        {"9", ": 9 is outside 10 to 10000."},
        {"-0", ": -0 is outside 10 to 10000."},
        {"10001", ": 10001 is outside 10 to 10000."},
        {"99999999999999999999", ": 99999999999999999999 is outside 10 to 10000."}};
    for (const auto& [text, why] : refused)
    {
        std::string message;
        EXPECT_EQ(graphs::ParseImageSide(text, "Height", message), std::nullopt) << text;
        EXPECT_EQ(message, std::string("ERROR: Height") + why +
                               " Enter a whole number from 10 to 10000.")
            << text;
    }
}
