/*
 * Sums a SIG's member weights to detect a group that cannot be averaged, and words the refusal
 * that lists each member's weight.
 */
#include "engine/SigWeights.h"

#include <cmath>
#include <cstdio>

bool WeightsAddUpToZero(const std::vector<SigMemberWeight>& members)
{
    double sum = 0.0;
    for (const SigMemberWeight& m : members)
        sum += m.weight;
    // Negating the comparison also catches a NaN sum, which plain equality with 0 would miss; an
    // empty list sums to 0 and gives true.
    return !(std::fabs(sum) > 0.0);
}

std::string SigWeightsMessage(const std::string& sigName,
                              const std::vector<SigMemberWeight>& members)
{
    std::string weights;
    for (const SigMemberWeight& m : members)
    {
        char weight[64];
        std::snprintf(weight, sizeof weight, "%g", m.weight);
        weights += (weights.empty() ? "" : ", ") + m.stationID + " " + weight;
    }
    return "The weights of the member stations of SIG \"" + sigName + "\" add up to 0 (" +
           weights + "): no weighted values can be made.\nGive the members weights in Data > SIGS.";
}
