#!/usr/bin/env python3
"""Turns a year of hourly RAWS observations (metric CSV) into the FW13 file the station would send.

Every hour becomes an hourly automatic-station record ("R"); at the regular observation hour (13:00
local standard time) the record is the daily fire-weather observation ("O") instead, carrying the
24-hour extremes of temperature and humidity and the 24-hour precipitation (duration and amount)
ending at that hour. Times in the CSV are UTC; FW13 times are local standard time.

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
    for t, r in rows:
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

        daily = t.hour == OBS_HOUR and t.minute == 0
        tmax = tmin = rhmax = rhmin = None
        dur = 0
        amount_in = 0.0 if precip_mm is None else precip_mm / 25.4
        if daily:
            temps, rhs = [], []
            dur, amount_in = 0, 0.0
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
                p = num(rr, "precipitation_mm")
                if p is not None and p > 0:
                    dur += 1
                    amount_in += p / 25.4
            if temps:
                tmax, tmin = rnd(max(temps)), rnd(min(temps))
            if rhs:
                rhmax, rhmin = max(1, min(100, rnd(max(rhs)))), max(1, min(100, rnd(min(rhs))))
        else:
            dur = 1 if precip_mm is not None and precip_mm > 0 else 0
        wet = "Y" if precip_mm is not None and precip_mm > 0 else "N"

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
            + f"{dur:2d}"
            + f"{amount_in * 1000.0:5.0f}"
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
