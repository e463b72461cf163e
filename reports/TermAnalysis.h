// The analysis of one term: its dated years, the waiting days of their events, the stored
// Weibull coefficients and key probabilities, and the Term Report written from them.
//
// Waiting days count the days from the season start to the event, the season start itself
// being day 0 (see TermWaitingDay): the fit, the report's "#Days" column, the key probabilities
// and the graph all use this one count, and F(w) is the probability that the event has happened
// within w days of the season start.
#pragma once

#include "db/OleDateTime.h"

#include <filesystem>
#include <string>
#include <vector>

class CDatabase;

namespace reports
{

class CWeibullFit;

// Fills a fit with the waiting days of the dated years, sorted, the i-th of n at fraction i/n.
void AddTermPoints(CWeibullFit& fit, std::vector<int> waitingDays);

// The day h (0..364, the season start being day 0) on which the model first reaches each
// probability (ascending), F(h) >= p, or -1 when it does not within 365 days; each search goes
// on from where the previous one stopped.
std::vector<int> KeyProbabilityDays(const std::vector<double>& probabilities, double shape,
                                    double scale);

class CTermAnalysis
{
public:
    // Reads the term, its dates (year order) and its key probabilities. False when the term
    // does not exist or none of its years has a date.
    bool Load(CDatabase& db, long termId);

    // The report text, and the report written to a new temporary file "CVR%05d.txt" in the
    // folder: its path, or an empty path when the file could not be written.
    std::string FormatReport() const;
    // `error`, when given, receives why the file could not be written (0 when it was).
    std::filesystem::path WriteReport(const std::filesystem::path& folder,
                                      int* error = nullptr) const;

    // The largest waiting day (0 without dates).
    int LongestWait() const;

    std::string m_stationText; // "id - name" of a station, the key of a SIG
    std::string m_key;
    long m_termId = 0;
    double m_shape = 1.0;
    double m_scale = 1.0;
    double m_rSquared = 0.0;
    COleDateTime m_seasonStart; // a valid date (SeasonStartDate)
    std::string m_name;
    std::string m_comment;
    // Per dated year, in year order.
    std::vector<int> m_years;
    std::vector<COleDateTime> m_dates;
    std::vector<std::string> m_dateComments;
    std::vector<int> m_waits; // the waiting day of each dated year, in year order
    std::vector<int> m_sortedWaits;
    std::vector<double> m_probabilities; // ascending
    std::string m_versionStamp;
};

} // namespace reports
