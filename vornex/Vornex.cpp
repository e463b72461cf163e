// Placeholder bodies while the models are written.
#include "vornex/Vornex.h"

struct Vornex::State
{
};

Vornex::Vornex() : m_state(std::make_unique<State>()) {}
Vornex::~Vornex() = default;
Vornex::Vornex(const Vornex& other) : m_state(std::make_unique<State>(*other.m_state)) {}
Vornex& Vornex::operator=(const Vornex& other)
{
    if (this != &other)
        *m_state = *other.m_state;
    return *this;
}
Vornex::Vornex(Vornex&& other) noexcept = default;
Vornex& Vornex::operator=(Vornex&& other) noexcept = default;

short Vornex::iInitialize(short, short, short, short, short, short, short, short, double, double,
                          short, double)
{
    return kOk;
}
short Vornex::iSetFuelModel(char, short) { return kOk; }
short Vornex::iSetJulianShrubDormant(short) { return kOk; }
short Vornex::iSetAnnualInit(short, double, short) { return kOk; }
short Vornex::iCalcMoistWetFlagSnowFlag(short, short, short, short, short, short, short, short,
                                        double, short, double, short, short, short, short, short,
                                        short, short, int, int, double*, double*, double*,
                                        double*, double*, double*, int*, double*, double*, int*,
                                        int*)
{
    return kOk;
}
short Vornex::iCalcMoistWetFlagSnowFlag2(short, short, short, short, short, short, short, short,
                                         double, short, double, short, short, short, short, short,
                                         short, short, int, int, double*, double*, int*, double*,
                                         double*, int*)
{
    return kOk;
}
short Vornex::iCalcMoist(short, short, short, short, short, short, short, short, double, short,
                         double, short, short, short, short, short, short, short, double*, double*,
                         double*, double*, double*, double*, int*, double*, double*, int*, int*)
{
    return kOk;
}
short Vornex::iSetMoistures(double, double, double, double, double, double, short, short, short,
                            short, short, short)
{
    return kOk;
}
short Vornex::iCalcIndexes(short, short, double*, int*, double*, double*, int*, int*) { return kOk; }
short Vornex::iCalcIC(short, short, double, double, int*) { return kOk; }
short Vornex::iCalcFFWI(short, short, short) { return 0; }
short Vornex::iCalcKBDI(double, short, double, short, double) { return 0; }
short Vornex::SetNFDRSVersion(short) { return kOk; }
short Vornex::SaveState(const std::string&) const { return kOk; }
short Vornex::LoadState(const std::string&) { return kOk; }
double Vornex::GetL1() const { return 0; }
double Vornex::GetL10() const { return 0; }
double Vornex::GetL100() const { return 0; }
double Vornex::GetL1000() const { return 0; }
double Vornex::GetLHerb() const { return 0; }
double Vornex::GetLWood() const { return 0; }
double Vornex::GetLDrought() const { return 0; }
double Vornex::GetSG1() const { return 0; }
double Vornex::GetSG10() const { return 0; }
double Vornex::GetSG100() const { return 0; }
double Vornex::GetSG1000() const { return 0; }
double Vornex::GetSGHerb() const { return 0; }
double Vornex::GetSGWood() const { return 0; }
double Vornex::GetHD() const { return 0; }
double Vornex::GetMXD() const { return 0; }
double Vornex::GetSCM() const { return 0; }
double Vornex::GetDepth() const { return 0; }
double Vornex::GetWindFC() const { return 0; }
