#!/usr/bin/python3
"""Writes the receiver logs of the track-recording runs (run again only on purpose): GGA and RMC once a second
from the NMEA tests' synthesiser (../../nmea/data/make_logs.py), a boat off Portland, Maine."""
import os
import random
import sys
from datetime import datetime, timedelta, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "nmea", "data"))
import make_logs  # noqa: E402

KNOTS = 3.0 * 3600.0 / 1852.0  # 3 m/s


def leg(start, lat, lon, knots, seconds, rng):
    """GGA and RMC of one leg due north, and where it ends."""
    lines = [s for s in make_logs.track(start, lat, lon, 0.0, knots, seconds, rng)
             if s.startswith("$GPGGA") or s.startswith("$GPRMC")]
    lat += seconds * knots * 1852.0 / 3600.0 / 111120.0
    return lines, lat


def write(name, head, body):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(make_logs.header(head).encode())
        f.write("".join(body).encode())


def main():
    rng = random.Random(58)
    lat, lon = 43.6512, -70.2235
    start = datetime(2025, 6, 14, 14, 0, 0, tzinfo=timezone.utc)
    still, _ = leg(start, lat, lon, 0.0, 40, rng)
    north, lat = leg(start + timedelta(seconds=40), lat, lon, KNOTS, 120, rng)
    stop, _ = leg(start + timedelta(seconds=160), lat, lon, 0.0, 60, rng)
    write("north_then_still.log", """
Synthesised by make_track_logs.py: GGA and RMC at 1 Hz, a boat lying still for 40 s at 43.6512 N 70.2235 W,
then running due north at 3 m/s for 120 s, then lying still for 60 s, 2025-06-14 from 14:00:00 UTC.""",
                    still + north + stop)
    later = start + timedelta(minutes=10)
    again, _ = leg(later, lat, lon, KNOTS, 40, rng)
    write("north_again.log", """
Synthesised by make_track_logs.py: the boat of north_then_still.log ten minutes later, from where it stopped,
running due north at 3 m/s for 40 s.""", again)


if __name__ == "__main__":
    sys.exit(main())
