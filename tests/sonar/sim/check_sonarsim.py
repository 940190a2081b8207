#!/usr/bin/env python3
"""Reads the simulator's file pair with struct, independently of the unit: the index is big-endian 32-bit
offsets; at each offset a record of beam (U8), frequency (U32), longitude (S32), latitude (S32), cycles (U8),
power (U8), sample count (U32), sample period (U32) and the samples, all big-endian.
Usage: check_sonarsim.py DIR RECORDS"""
import struct
import sys


def main():
    folder, expected = sys.argv[1], int(sys.argv[2])
    index = open(folder + "/200_83.IDX", "rb").read()
    data = open(folder + "/200_83.SON", "rb").read()
    if len(index) % 4 != 0:
        sys.exit("index of %d bytes is not whole 4-byte entries" % len(index))
    offsets = [struct.unpack_from(">I", index, at)[0] for at in range(0, len(index), 4)]
    if len(offsets) != expected:
        sys.exit("%d records, expected %d" % (len(offsets), expected))
    end = 0
    depths = set()
    for n, at in enumerate(offsets):
        if at != end:
            sys.exit("record %d at %d, the previous one ends at %d" % (n, at, end))
        beam = struct.unpack_from(">B", data, at)[0]
        frequency = struct.unpack_from(">I", data, at + 1)[0]
        longitude = struct.unpack_from(">i", data, at + 5)[0]
        latitude = struct.unpack_from(">i", data, at + 9)[0]
        cycles, power = struct.unpack_from(">BB", data, at + 13)
        samples = struct.unpack_from(">I", data, at + 15)[0]
        period = struct.unpack_from(">I", data, at + 19)[0]
        end = at + 23 + samples
        if beam not in (0, 1) or frequency != (200000 if beam == 1 else 83000):
            sys.exit("record %d: beam %d at %d Hz" % (n, beam, frequency))
        if beam != (1 if n % 2 == 0 else 0):
            sys.exit("record %d: beam %d out of turn" % (n, beam))
        if not 0 < samples <= 55000 or period != 26 or cycles == 0 or power != 1:
            sys.exit("record %d: %d samples of %d us, %d cycles, power %d" % (n, samples, period, cycles, power))
        if longitude >= 0 or latitude <= 0:
            sys.exit("record %d: recorded position %d, %d" % (n, longitude, latitude))
        if end > len(data):
            sys.exit("record %d runs past the end of the data file" % n)
        # The bottom: the strongest sample past the surface clutter.
        body = data[at + 23:end]
        depths.add(max(range(60, samples), key=lambda i: body[i]))
    if end != len(data):
        sys.exit("%d bytes after the last record" % (len(data) - end))
    if len(offsets) > 2 and len(depths) < 2:
        sys.exit("the bottom never moves")
    print("%d records, %d bytes of data" % (len(offsets), len(data)))


main()
