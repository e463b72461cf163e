/*
 * Trims a field into a fire number, leaving inner blanks and leading zeros as they are.
 */
#include "exchange/FireNumbers.h"

#include "exchange/FireRecords.h"

namespace firenumber
{

std::string FromField(std::string_view field)
{
    return firefield::Trim(field);
}

} // namespace firenumber
