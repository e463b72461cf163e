// The calculator's sequence of library calls for one typed day, written out by hand against the
// library, as the oracle that the calculator's own code and dialog are compared with.
#pragma once

struct DirectIndices
{
    int sc = 0;
    int bi = 0;
    int ic = 0;
    double erc = 0.0;
};

// The calculator's fixed station set-up, the fuel model, the typed moistures (woody before
// herbaceous, herbaceous greenness 15), the indices and IC, on a fresh library object.
DirectIndices CallVornexDirectly(short version, char model, double fm1, double fm10, double fm100,
                                 double fm1000, double herb, double woody, short temp, short wind,
                                 short slope, short sow, short season, short green, short kbdi,
                                 short rainEvent, short deciduous);
