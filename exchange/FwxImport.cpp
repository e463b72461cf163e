#include "exchange/FwxImport.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/ImportHelpers.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstring>
#include <memory>

using namespace wxstage;

namespace
{
// Columns a..a+n-1 (0-based) of the line's text; columns past its end read as blanks.
std::string Columns(const std::string& line, std::size_t first, std::size_t n)
{
    std::string s = first < line.size() ? line.substr(first, n) : std::string();
    s.resize(n, ' ');
    return s;
}

bool Blank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}

// Integer field: blank (or "000" where `zeroIsBlank`) is null.
void IntField(const std::string& line, std::size_t first, std::size_t n, WxValue& v,
              bool zeroIsBlank = false)
{
    const std::string s = Columns(line, first, n);
    if (Blank(s) || (zeroIsBlank && s == "000"))
        v.Clear();
    else
        v.SetInt(LeadingInt(s));
}

void FlagField(char c, WxValue& v)
{
    if (c == 'Y' || c == 'y')
        v.SetInt(1);
    else if (c == 'N' || c == 'n')
        v.SetInt(0);
    else
        v.Clear();
}
} // namespace

long ImportFwxFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                   bool enableFuture, const WrccChoice& choice)
{
    std::unique_ptr<platform::Working> working =
        platform::Get().StartWorking("Importing Weather Data");
    if (working)
    {
        working->Reset();
        working->SetMessage("Reading: " + path.string());
        working->SetCaption("Importing Weather Data");
    }
    Log(log,
        "\n*****************************************************************\nImport File "
        "Name: %s\n",
        path.string().c_str());

    long errors = 0, badDate = 0, lineNo = 0, processed = 0, appended = 0, duplicates = 0,
         newStations = 0, stations = 0;
    bool cancelled = false;
    try
    {
        CWxStaging staging(db);
        const double now = COleDateTime(platform::Get().Now()).m_dt;
        db.BeginTrans();
        std::FILE* in =
            std::filesystem::is_directory(path) ? nullptr : std::fopen(path.string().c_str(), "rb");
        if (in)
        {
            char buffer[4096];
            StagedRow staged;
            for (;;)
            {
                if (!Pump(working.get()))
                {
                    cancelled = true;
                    break;
                }
                if (!std::fgets(buffer, sizeof buffer, in))
                    break;
                std::string line(buffer);
                // The rest of an over-long line is passed over.
                while (!line.empty() && line.back() != '\n' && !std::feof(in))
                {
                    if (!std::fgets(buffer, sizeof buffer, in))
                        break;
                    if (std::strchr(buffer, '\n'))
                        break;
                }
                TrimCrLf(line);
                if (line.size() > 159)
                    line.resize(159);
                ++lineNo;

                std::string station = Columns(line, 0, 6);
                TrimTrailingBlanks(station);
                for (char& c : station)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (station.empty() || Blank(station))
                {
                    Log(log, "Line number %ld, %s\n", lineNo, importtext::kBlankStationId);
                    ++errors;
                    ++badDate;
                    continue;
                }
                const std::string yy = Columns(line, 6, 2);
                if (!std::isdigit(static_cast<unsigned char>(yy[0])) ||
                    !std::isdigit(static_cast<unsigned char>(yy[1])))
                {
                    Log(log, "Line number %ld, %s: %s\n", lineNo, importtext::kInvalidDate,
                        yy.c_str());
                    ++errors;
                    ++badDate;
                    continue;
                }
                const int y2 = (yy[0] - '0') * 10 + (yy[1] - '0');
                const int year = y2 < 30 ? 2000 + y2 : 1900 + y2;
                const int month = static_cast<int>(LeadingInt(Columns(line, 8, 2)));
                const int day = static_cast<int>(LeadingInt(Columns(line, 10, 2)));
                const COleDateTime when(year, month, day, 13, 0, 0);
                if (!when.IsValid() || (!enableFuture && when.m_dt > now))
                {
                    Log(log, "\tLine Number %ld, %s: %d/%d/%04d\n", lineNo,
                        importtext::kInvalidDate, month, day, year);
                    ++errors;
                    ++badDate;
                    continue;
                }

                WxRow& r = staged.row;
                for (WxValue& v : r.v)
                    v.Clear();
                staged.hourlyPrecip.Clear();
                r.stationId = station;
                r.obsDate = when.m_dt;
                r.obsType = "O";
                r.hour = 13;
                IntField(line, 12, 1, r.v[kSOW]);
                IntField(line, 13, 3, r.v[kTemp]);
                const std::string moisture = Columns(line, 16, 3);
                if (!Blank(moisture))
                {
                    const int type = static_cast<int>(LeadingInt(Columns(line, 60, 1)));
                    const bool needsTemp = type == 1 || type == 3;
                    // A wet bulb or dew point without a temperature gives no humidity.
                    if (!needsTemp || !r.v[kTemp].IsNull())
                        r.v[kRH].SetInt(RHFromMoisture(
                            type, static_cast<int>(LeadingInt(moisture)),
                            r.v[kTemp].IsNull() ? -999 : static_cast<int>(r.v[kTemp].AsLong())));
                }
                IntField(line, 19, 3, r.v[kGreenHerb]);
                IntField(line, 27, 1, r.v[kWDir]);
                IntField(line, 28, 3, r.v[kWS]);
                const std::string omc = Columns(line, 32, 3);
                if (!Blank(omc) && omc != "000")
                    r.v[kOMC10].SetReal(LeadingReal(omc));
                IntField(line, 35, 3, r.v[kGreenShrub]);
                IntField(line, 38, 3, r.v[kTmpMax], true);
                IntField(line, 41, 3, r.v[kTmpMin], true);
                IntField(line, 44, 3, r.v[kRHMax], true);
                IntField(line, 47, 3, r.v[kRHMin], true);
                const long season = LeadingInt(Columns(line, 50, 1));
                if (!Blank(Columns(line, 50, 1)) && season >= 1 && season <= 4)
                    r.v[kSeason].SetInt(season);
                const std::string duration = Columns(line, 51, 2);
                r.v[kPPTDUR].SetInt(Blank(duration) ? 0 : LeadingInt(duration));
                const std::string amount = Columns(line, 53, 4);
                if (amount.find('T') != std::string::npos)
                    r.v[kPPTAMT].SetReal(0.005);
                else if (Blank(amount))
                {
                    if (r.v[kPPTDUR].AsLong() > 0)
                        r.v[kPPTAMT].SetReal(0.005);
                }
                else if (amount.find('.') != std::string::npos)
                    r.v[kPPTAMT].SetReal(LeadingReal(amount));
                else
                    r.v[kPPTAMT].SetReal(static_cast<double>(LeadingInt(amount)) / 100.0);
                // The flags lie past column 60 and are read only where the line holds them.
                if (line.size() > 61)
                    FlagField(line[61], r.v[kWetFlag]);
                staging.Stage(staged);
                if (working && lineNo % 100 == 0)
                    working->SetCount(lineNo);
            }
            std::fclose(in);
        }
        if (cancelled)
            db.Rollback();
        else
            db.CommitTrans();

        if (!cancelled)
        {
            if (working)
            {
                working->Reset();
                working->SetMessage("Updating Database");
            }
            for (const std::string& id : staging.Stations())
            {
                if (!Pump(working.get()))
                {
                    cancelled = true;
                    break;
                }
                MatchResult match;
                if (!MatchStation(db, id, log, choice, match))
                    continue;
                ++stations;
                if (match.added)
                    ++newStations;
                const std::string& target = match.target;
                double first = 0.0, last = 0.0;
                staging.StagedRange(id, false, first, last);
                double previous = COleDateTime(1900, 1, 1, 1, 1, 1).m_dt;
                StoredRow row;
                db.BeginTrans();
                staging.ForEachStaged(id, false,
                                      [&](StagedRow& s)
                                      {
                                          if (!Pump(working.get()))
                                          {
                                              cancelled = true;
                                              return false;
                                          }
                                          const double t = s.row.obsDate;
                                          if (t < previous || t - previous <= kHalfSecond)
                                              return true; // a repeated day leaves no trace
                                          previous = t;
                                          ++processed;
                                          if (working)
                                              working->SetCount(processed);
                                          // A day the station already holds, at any hour and of any
                                          // type, is kept.
                                          if (staging.AnyOnDay(target, t))
                                          {
                                              ++duplicates;
                                              return true;
                                          }
                                          row.rowid = 0;
                                          row.obsType = s.row.obsType;
                                          row.typeNull = false;
                                          row.v = s.row.v;
                                          row.hourlyPrecip.Clear();
                                          staging.Write(target, t, s.row.hour, row, 1, false);
                                          ++appended;
                                          const WxValue& amount = s.row.v[kPPTAMT];
                                          if (!amount.IsNull() && amount.AsDouble() > 2.0)
                                              Log(log,
                                                  "Warning: StationID %s Date: %s Precip Amount = "
                                                  "%.2f inches (> 2.00 "
                                                  "inches)\n",
                                                  s.row.stationId.c_str(),
                                                  COleDateTime(t).Format("%m/%d/%y %H:%M").c_str(),
                                                  amount.AsDouble());
                                          return true;
                                      });
                if (cancelled)
                {
                    db.Rollback();
                    break;
                }
                db.CommitTrans();
                DeriveRange(db, target, first, last, log, true, false);
            }
        }
    }
    catch (const CDBException& e)
    {
        if (db.InTransaction())
            db.Rollback();
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++errors;
    }
    if (!cancelled && !Pump(working.get()))
        cancelled = true;
    if (cancelled)
        return -1;
    Log(log, "Processed %ld weather records for %d stations:\n", processed,
        static_cast<int>(stations));
    if (stations > 0)
        Log(log,
            "\tProcessed %ld weather records.\n\tAppended %ld records.\n\tRejected %ld duplicate "
            "records.\n\tRejected %ld records for bad date field.\n\tAdded %d new stations.\n",
            processed, appended, duplicates, badDate, static_cast<int>(newStations));
    return errors;
}
