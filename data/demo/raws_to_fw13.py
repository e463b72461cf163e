#!/usr/bin/env python3
"""Turns a year of hourly RAWS observations (metric CSV) into the FW13 file the station would send.

Every hour becomes an hourly automatic-station record ("R"); at the regular observation hour (13:00
local standard time) the record is the daily fire-weather observation ("O") instead, carrying the
24-hour extremes of temperature and humidity and the 24-hour precipitation (duration and amount)
ending at that hour. Times in the CSV are UTC; FW13 times are local standard time.

Precipitation. The CSV gives each hour's own amount; an hourly record carries the running total
of the station's gauge, from which a reader makes each hour's rain as the rise since the last good
total. Each hour's amount is taken in thousandths of an inch (mm / 25.4, rounded half away from
zero), and the totals are sums of those, so that every rise is exactly the hour's amount:
- the gauge counts from 0.000 just before the first record, whose total is its own amount (0.000
  when the CSV lacks it): its hour has no total before it, and the hours after it count from it;
- an hour whose amount the CSV lacks has a blank total (and duration), and adds nothing: the next
  total counts on from the last good one, so its rise is the next hour's own amount;
- the daily observation carries no total: its amount is the sum of the amounts of the 24 hours
  that end with it (its own hour included; an hour the CSV lacks adds nothing, as it adds nothing
  to the totals), which is the rise of the totals over those 24 hours, and the hourly records after
  it count on past it (their totals include its hour).

Usage: raws_to_fw13.py STATION_ID UTC_OFFSET_HOURS input.csv output.fw13
"""
import csv
import datetime as dt
import math
import sys

OBS_HOUR = 13


def rnd(x):
    """Rounds half away from zero."""
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)


def num(row, key):
    v = row.get(key, "")
    if v is None or v.strip() == "":
        return None
    return float(v)


def field(value, width):
    return " " * width if value is None else f"{value:{width}d}"


def thousandths(mm):
    """An hour's precipitation in whole thousandths of an inch; None when not given."""
    return None if mm is None else rnd(mm / 25.4 * 1000.0)


def main():
    station, offset, src, dst = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rows = []
    with open(src, newline="") as f:
        for r in csv.DictReader(f):
            t = dt.datetime.strptime(r["datetime_utc"], "%Y-%m-%dT%H:%MZ") + dt.timedelta(hours=offset)
            rows.append((t, r))
    rows.sort(key=lambda p: p[0])
    by_time = {t: r for t, r in rows}

    lines = []
    total = 0  # the gauge's running total, thousandths of an inch
    for index, (t, r) in enumerate(rows):
        temp_c = num(r, "temperature_C")
        temp = None if temp_c is None else rnd(temp_c * 9.0 / 5.0 + 32.0)
        rh = num(r, "relativeHumidity_pct")
        rh = None if rh is None else max(1, min(100, rnd(rh)))
        wd = num(r, "windDirection_deg")
        ws = num(r, "windSpeed_m_s")
        if wd is None or ws is None:
            wd_i = ws_i = None
        else:
            ws_i = rnd(ws / 0.44704)
            wd_i = rnd(wd) % 360
            if wd_i == 0 and ws_i > 0:
                wd_i = 360
        fm = num(r, "fuelMoisture10h_pct")
        fm_s = "  " if fm is None or rnd(fm) <= 0 else f"{min(99, rnd(fm)):2d}"
        sr = num(r, "solarRadiation_W_m2")
        gd = num(r, "maxGustDirection_deg")
        gs = num(r, "maxGustSpeed_m_s")
        if gd is None or gs is None:
            gd_i = gs_i = None
        else:
            gs_i = rnd(gs / 0.44704)
            gd_i = rnd(gd) % 360
            if gd_i == 0:
                gd_i = 360
        precip_mm = num(r, "precipitation_mm")
        hour = thousandths(precip_mm)
        if hour is not None:
            total += hour

        daily = t.hour == OBS_HOUR and t.minute == 0
        tmax = tmin = rhmax = rhmin = None
        if daily:
            temps, rhs = [], []
            dur, amount = 0, 0
            for h in range(24):
                rr = by_time.get(t - dt.timedelta(hours=h))
                if rr is None:
                    continue
                tc = num(rr, "temperature_C")
                if tc is not None:
                    temps.append(tc * 9.0 / 5.0 + 32.0)
                hh = num(rr, "relativeHumidity_pct")
                if hh is not None:
                    rhs.append(hh)
                p = thousandths(num(rr, "precipitation_mm"))
                if p is not None and p > 0:
                    dur += 1
                    amount += p
            if temps:
                tmax, tmin = rnd(max(temps)), rnd(min(temps))
            if rhs:
                rhmax, rhmin = max(1, min(100, rnd(max(rhs)))), max(1, min(100, rnd(min(rhs))))
        elif hour is None and index > 0:
            dur = amount = None
        else:
            dur, amount = (None if hour is None else 1 if hour > 0 else 0), total
        wet = "Y" if hour is not None and hour > 0 else "N"

        line = (
            "W13"
            + f"{station:>6.6}"
            + f"{t.year:04d}{t.month:02d}{t.day:02d}{t.hour:02d}{t.minute:02d}"
            + ("O" if daily else "R")
            + " "
            + field(temp, 3)
            + field(rh, 3)
            + field(wd_i, 3)
            + field(ws_i, 3)
            + fm_s
            + field(tmax, 3)
            + field(tmin, 3)
            + field(rhmax, 3)
            + field(rhmin, 3)
            + field(dur, 2)
            + field(amount, 5)
            + wet
            + "  "
            + "  "
            + "21"
            + " "
            + field(None if sr is None else rnd(sr), 4)
            + field(gd_i, 3)
            + field(gs_i, 3)
            + "N"
        )
        assert len(line) == 75, (len(line), line)
        lines.append(line)

    with open(dst, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
