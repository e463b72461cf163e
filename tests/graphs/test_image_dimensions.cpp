// The sizes typed into "Image Dimensions": whole numbers of pixels from 10 to 10000, anything
// else refused with a message that names the side.
#include "graphs/ImageDimensions.h"

#include <gtest/gtest.h>

TEST(ImageDimensions, WholeNumbersFromTenToTenThousand)
{
    const std::pair<const char*, int> accepted[] = {
        {"640", 640}, {"10", 10}, {"10000", 10000}, {" 800 ", 800}, {"0480", 480}};
    for (const auto& [text, pixels] : accepted)
    {
        std::string message = "left over";
        EXPECT_EQ(graphs::ParseImageSide(text, "Width", message), pixels) << text;
        EXPECT_EQ(message, "") << text;
    }

    const char* refused[] = {"abc",  "",     "   ", "12abc", "6 40",  "12.5",
                             "-640", "+640", "9",   "0",     "10001", "99999999999999999999"};
    for (const char* text : refused)
    {
        std::string message;
        EXPECT_EQ(graphs::ParseImageSide(text, "Height", message), std::nullopt) << text;
        EXPECT_EQ(message, "ERROR: Height must be a whole number of pixels from 10 to 10000.")
            << text;
    }
}
