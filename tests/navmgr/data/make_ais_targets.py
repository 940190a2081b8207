#!/usr/bin/env python3
# Writes ais_targets.log: one type 1 position report per vessel, armoured and checksummed as a VDM sentence.
# Run: python3 make_ais_targets.py > ais_targets.log
def bits(v, n):
    v &= (1 << n) - 1
    return format(v, '0%db' % n)
def arm(b):
    fill = (6 - len(b) % 6) % 6
    b += '0' * fill
    s = ''
    for i in range(0, len(b), 6):
        v = int(b[i:i+6], 2)
        s += chr(v + 48 if v < 40 else v + 56)
    return s, fill
def cks(body):
    c = 0
    for ch in body: c ^= ord(ch)
    return '%02X' % c
def pos(mmsi, lat, lon, sog, cog, hdg):
    b = bits(1,6)+bits(0,2)+bits(mmsi,30)+bits(0,4)+bits(0,8)+bits(sog,10)+bits(1,1)
    b += bits(round(lon*600000),28)+bits(round(lat*600000),27)+bits(cog,12)+bits(hdg,9)+bits(30,6)+bits(0,2)+bits(0,3)+bits(0,1)+bits(0,19)
    p, f = arm(b)
    body = 'AIVDM,1,1,,A,%s,%d' % (p, f)
    return '!%s*%s' % (body, cks(body))
targets = [(211234560, 54.321234, 10.123456, 105, 900, 88),
           (244670123, 51.987654, 4.056789, 87, 2700, 271),
           (338123456, 42.345678, -70.987654, 152, 1350, 134),
           (503000777, -33.856789, 151.215432, 64, 450, 46)]
print('# Class A position reports of four vessels (Kiel, Rotterdam, Boston, Sydney), written by make_ais_targets.py')
print('# to the message layout of ITU-R M.1371 type 1 for the AIS target-list tests; channel A, one sentence each.')
for t in targets: print(pos(*t))
