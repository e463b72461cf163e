#!/usr/bin/env python3
"""Writes anf_fires.csv, the Angeles National Forest fires of fires_frap_anf.csv in the demo's
user-defined fire layout, which the demo build imports:

    Unit ID, Fire Number, Discovery Date, Containment Date, Total Acres, Statistical Cause,
    Fire Name, State

comma-separated, dates as MM/DD/YYYY. Fires without an alarm (discovery) date cannot be placed on
a day and are left out. The fire number is "FRAP" and the record's object id. Acres are the
reported acres, else the mapped (GIS) acres. CAL FIRE cause codes become the statistical causes
1-9: codes 1-9 keep their number; 10 vehicle and 16 aircraft are 2 Equipment Use; 18 escaped
prescribed burn is 5 Debris Burning; 19 illegal alien campfire is 4 Campfire; 17 volcanic is
1 Lightning (natural); 11 power line, 12 firefighter training, 13 non-firefighter training,
14 unknown and 15 structure are 9 Miscellaneous. Commas in fire names are written as semicolons,
which the import turns back into commas.

    frap_to_generic.py fires_frap_anf.csv anf_fires.csv
"""
import csv
import sys

CAUSE = {10: 2, 16: 2, 18: 5, 19: 4, 17: 1, 11: 9, 12: 9, 13: 9, 14: 9, 15: 9}


def mdy(iso):
    if not iso:
        return ""
    y, m, d = iso[:10].split("-")
    return f"{m}/{d}/{y}"


def main(src, dst):
    with open(src, newline="") as f:
        rows = list(csv.DictReader(f))
    kept = 0
    with open(dst, "w", newline="") as out:
        for r in rows:
            if not r["alarm_date"]:
                continue
            code = int(r["cause_code"] or 14)
            cause = code if 1 <= code <= 9 else CAUSE.get(code, 9)
            acres = r["report_acres"] or r["gis_acres"]
            name = r["fire_name"].replace(",", ";").strip()
            out.write(",".join([r["unit_id"], "FRAP" + r["frap_objectid"], mdy(r["alarm_date"]),
                                mdy(r["cont_date"]), acres, str(cause), name, r["state"]]) + "\n")
            kept += 1
    print(f"{kept} fires written, {len(rows) - kept} without a date left out")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
