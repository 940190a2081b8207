#!/usr/bin/env python3
"""Checks a sonar recording on a card: RECORD/Rnnnnn.DAT and the beam files of RECORD/Rnnnnn.

Every record of every beam file is read, every index entry followed, and the header's totals compared with
the records. Usage: check_recording.py RECORD_DIR ROOT [--magic 21]
Prints one line per fault and exits 1 when there was any; prints a summary otherwise.
"""
import os
import struct
import sys

ITEMS = [(0x80, 'index', '>I'), (0x81, 'time', '>I'), (0x82, 'x', '>i'), (0x83, 'y', '>i'),
         (0x84, 'heading', '>I'), (0x85, 'speed', '>I'), (0x87, 'depth', '>I'), (0x50, 'beam', '>B'),
         (0x51, 'transducer', '>B'), (0x92, 'frequency', '>I'), (0x53, 'cycles', '>B'), (0x54, 'power', '>B'),
         (0x95, 'period', '>I'), (0x56, 'noise', '>B'), (0x57, 'peak', '>B'), (0xA0, 'count', '>I')]


def read_record(data, offset, faults, where):
    if offset + 67 > len(data):
        faults.append(f'{where}: record head past the end of the file')
        return None, len(data)
    magic = data[offset:offset + 4]
    if magic[:3] != b'\xC0\xDE\xAB' or magic[3] not in (0x20, 0x21):
        faults.append(f'{where}: magic {magic.hex()}')
    rec = {'magic': magic[3]}
    pos = offset + 4
    for tag, name, fmt in ITEMS:
        if data[pos] != tag:
            faults.append(f'{where}: tag {data[pos]:#x} at {pos - offset}, {tag:#x} expected')
        size = struct.calcsize(fmt)
        rec[name] = struct.unpack(fmt, data[pos + 1:pos + 1 + size])[0]
        pos += 1 + size
    if data[pos] != 0x21 or pos - offset != 66:
        faults.append(f'{where}: end tag {data[pos]:#x} at {pos - offset}')
    pos += 1
    if rec['count'] > 55000:
        faults.append(f'{where}: {rec["count"]} samples')
    rec['samples'] = data[pos:pos + rec['count']]
    if len(rec['samples']) != rec['count']:
        faults.append(f'{where}: samples cut')
    rec['size'] = 67 + rec['count']
    return rec, pos + rec['count']


def check(record_dir, root, magic):
    faults = []
    folder = os.path.join(record_dir, root)
    header = open(os.path.join(record_dir, root + '.DAT'), 'rb').read()
    records = []
    beams_present = 0
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.SON'):
            continue
        beam = int(name[1:4])
        beams_present |= 1 << beam
        data = open(os.path.join(folder, name), 'rb').read()
        index = open(os.path.join(folder, name[:-4] + '.IDX'), 'rb').read()
        if len(index) % 8:
            faults.append(f'{name}: index of {len(index)} bytes')
        offsets = []
        pos = 0
        while pos < len(data):
            rec, end = read_record(data, pos, faults, f'{name}@{pos}')
            if rec is None:
                break
            rec['offset'] = pos
            if rec['beam'] != beam:
                faults.append(f'{name}@{pos}: beam {rec["beam"]}')
            if rec['magic'] != magic:
                faults.append(f'{name}@{pos}: magic byte {rec["magic"]:#x}')
            offsets.append(pos)
            records.append(rec)
            pos = end
        entries = [struct.unpack('>II', index[i:i + 8]) for i in range(0, len(index) - len(index) % 8, 8)]
        if len(entries) != len(offsets):
            faults.append(f'{name}: {len(entries)} index entries for {len(offsets)} records')
        by_offset = {r['offset']: r for r in records if r['beam'] == beam}
        for n, (time, offset) in enumerate(entries):
            if n < len(offsets) and offset != offsets[n]:
                faults.append(f'{name}: entry {n} offset {offset}, record at {offsets[n]}')
            rec = by_offset.get(offset)
            if rec is None or rec['time'] != time:
                faults.append(f'{name}: entry {n} time {time} not the record\'s')
    if len(header) != 64:
        faults.append(f'header of {len(header)} bytes')
        return faults, records
    (version, water, volt, valid, model, temp, pressure, _status, _icon, depth, dtm, x, y, name, pings, total,
     size, first, mask) = struct.unpack('>BBBBIII BBHIii12sIIIII'.replace(' ', ''), header)
    records.sort(key=lambda r: r['index'])
    if version != 193:
        faults.append(f'version {version}')
    if depth != 0:
        faults.append(f'waypoint depth {depth}')
    if name.split(b'\0')[0] != (root + '.SON').encode():
        faults.append(f'name {name!r}')
    if [r['index'] for r in records] != list(range(len(records))):
        faults.append('record indexes do not run 0, 1, 2 ... across the beams')
    if pings != len(records):
        faults.append(f'header pings {pings}, {len(records)} records')
    if mask != beams_present:
        faults.append(f'beam mask {mask:#x}, files {beams_present:#x}')
    if records:
        last = records[-1]
        if size != last['size']:
            faults.append(f'ping size {size}, last record {last["size"]}')
        if total != last['time']:
            faults.append(f'total time {total}, last record {last["time"]}')
        if records[0]['time'] != 0:
            faults.append('first record not at time 0')
        if first != (records[1]['time'] if len(records) > 1 else 0):
            faults.append(f'first period {first}')
    return faults, records


def main():
    args = sys.argv[1:]
    magic = 0x21
    if '--magic' in args:
        i = args.index('--magic')
        magic = int(args[i + 1], 16)
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    faults, records = check(args[0], args[1], magic)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f'{len(records)} records checked')
    return 0


if __name__ == '__main__':
    sys.exit(main())
