// The step between labelled ticks of a value axis that covers a range.
#pragma once

double ChooseAxisStep(double range);
