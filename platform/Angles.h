// Angles written as degrees, minutes and seconds, as station and fire records carry latitudes
// and longitudes.
#pragma once

namespace platform
{

// Decimal degrees to whole degrees, minutes and seconds (seconds rounded half up, carrying into
// minutes and degrees: 45.99999 gives 46, 0, 0). Degrees are truncated toward zero. For a value
// between -1 and 0 the degrees are 0 and cannot carry the sign, so the minutes and seconds are
// returned negative (-0.5 gives 0, -30, 0); DMSToDecimal turns that back into -0.5.
// A value that is not finite or whose whole degrees do not fit an int gives 0, 0, 0 and false;
// callers check the range of a latitude or longitude before they convert it.
bool DecimalToDMS(double value, int& degrees, int& minutes, int& seconds);

// Degrees, minutes and seconds to decimal degrees: for negative degrees the minutes and seconds
// are subtracted, otherwise added.
void DMSToDecimal(int degrees, int minutes, int seconds, double& value);

} // namespace platform
