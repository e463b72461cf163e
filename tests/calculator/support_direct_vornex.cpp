#include "support_direct_vornex.h"

#include "vornex/Vornex.h"

DirectIndices CallVornexDirectly(short version, char model, double fm1, double fm10, double fm100,
                                 double fm1000, double herb, double woody, short temp, short wind,
                                 short slope, short sow, short season, short green, short kbdi,
                                 short rainEvent, short deciduous)
{
    Vornex v;
    v.iInitialize(version, 1, 100, 300, 45, 0, deciduous, 0, 20.0, 25.0, 100, 30.0);
    v.iSetFuelModel(model, 0);
    v.iSetMoistures(fm1, fm10, fm100, fm1000, woody, herb, rainEvent, kbdi, 15, green, season, sow);
    double ros = 0, flame = 0, erc = 0;
    int sc = 0, intensity = 0, bi = 0, ic = 0;
    v.iCalcIndexes(wind, slope, &ros, &sc, &erc, &flame, &intensity, &bi);
    v.iCalcIC(temp, sow, fm1, sc, &ic);
    return {sc, bi, ic, erc};
}
