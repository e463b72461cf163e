// The weights of a SIG's member stations as every weighted pass (the climatology and its
// batches, the compiled data sets of the interactive batch, the projections) checks them: a
// group whose weights add up to 0 gives no weighted value, and is refused with one message that
// names the group and its weights.
#pragma once

#include <string>
#include <vector>

struct SigMemberWeight
{
    std::string stationID;
    double weight = 0.0;
};

// True when the weights add up to 0 (or to no number at all).
bool WeightsAddUpToZero(const std::vector<SigMemberWeight>& members);

// "The weights of the member stations of SIG "<name>" add up to 0 (<id> <weight>, ...): no
// weighted values can be made.\nGive the members weights in Data > SIGS."
std::string SigWeightsMessage(const std::string& sigName,
                              const std::vector<SigMemberWeight>& members);
