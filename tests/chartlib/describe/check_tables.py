#!/usr/bin/python3
"""Cross-checks the description tables against gdal-data's S-57 catalogue and reports the differences.

Differences are listed, not failed: the chart maker's catalogue is not gdal's. Fails only when a table cannot be
read: a generated table that does not parse, or a text that is not valid Windows-1252 (iconv -f CP1252).

usage: check_tables.py GDAL_DATA_DIR GENERATED_TABLES.cpp PHRASES.cpp
"""
import csv
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools'))
import gen_s57_tables  # noqa: E402

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def unescape(s):
    out = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c == '\\':
            n = s[i + 1]
            if n in '01234567':
                j = i + 1
                while j < len(s) and j < i + 4 and s[j] in '01234567':
                    j += 1
                out.append(int(s[i + 1:j], 8))
                i = j
                continue
            out.append(ord({'n': '\n', 't': '\t'}.get(n, n)))
            i += 2
            continue
        out.append(ord(c))
        i += 1
    return bytes(out)


def table(source, name):
    start = source.index(name)
    body = source[source.index('{', start) + 1:source.index('};', start)]
    texts = []
    for line in body.splitlines():
        line = re.sub(r'/\*.*?\*/', '', line).split('//')[0]
        texts += [unescape(m) for m in LITERAL.findall(line)]
    return texts


def catalogue_order_key(acronym):
    # '_' sorts before the letters in the chart maker's order.
    return [(0, '') if ch == '_' else (1, ch) for ch in acronym]


def main():
    gdal, generated, phrases = sys.argv[1:4]
    source = open(generated, encoding='ascii').read()
    names = table(source, 'xp_EnglishAttributeTable')
    texts = table(source, 'xp_EnglishSystemTextResourcesTable')
    phrase = table(open(phrases, encoding='ascii').read(), 'xp_EnglishTable')
    counts = {'phrases': (len(phrase), 198), 'attribute names': (len(names), 228), 'system texts': (len(texts), 1512)}
    for what, (got, want) in counts.items():
        if got != want:
            raise SystemExit('%s: %d entries, not %d' % (what, got, want))

    for what, rows in (('phrases', phrase), ('attribute names', names), ('system texts', texts)):
        r = subprocess.run(['iconv', '-f', 'CP1252', '-t', 'UTF-8'], input=b'\n'.join(rows), capture_output=True)
        if r.returncode != 0:
            raise SystemExit('%s: not Windows-1252: %s' % (what, r.stderr.decode(errors='replace')))

    def read(name):
        with open(os.path.join(gdal, name), newline='', encoding='latin-1') as f:
            return list(csv.DictReader(f, escapechar='\\'))

    differences = []
    objects = gen_s57_tables.numbered(gen_s57_tables.OBJECTS)
    attributes = gen_s57_tables.numbered(gen_s57_tables.ATTRIBUTES)
    for what, numbered, last in (('object', objects, 159), ('attribute', attributes, 151)):
        acronyms = [numbered[c] for c in range(1, last + 1)]
        for a, b in zip(acronyms, acronyms[1:]):
            if catalogue_order_key(a) > catalogue_order_key(b):
                differences.append('%s acronyms out of order: %s before %s' % (what, a, b))

    s57_objects = {r['Acronym']: r['ObjectClass'] for r in read('s57objectclasses.csv')}
    for code in range(1, 160):
        ours, theirs = texts[1200 + code].decode('cp1252'), s57_objects.get(objects[code])
        if theirs is None:
            differences.append('class %d %s: not in gdal' % (code, objects[code]))
        elif ours.lower() != theirs.lower():
            differences.append('class %d %s: %r, gdal %r' % (code, objects[code], ours, theirs))

    s57_attributes = {r['Acronym']: r for r in read('s57attributes.csv')}
    for code in range(1, 152):
        ours, theirs = names[code].decode('cp1252'), s57_attributes[attributes[code]]['Attribute']
        if ours != theirs:
            differences.append('attribute %d %s: %r, gdal %r' % (code, attributes[code], ours, theirs))

    values = {}
    for r in read('s57expectedinput.csv'):
        values.setdefault(int(r['Code']), {})[int(r['ID'])] = r['Meaning']
    row = 4
    for code in range(1, 152):
        acronym = attributes[code]
        if s57_attributes[acronym]['Attributetype'] not in 'EL':
            continue
        for v, meaning in sorted(values.get(int(s57_attributes[acronym]['Code']), {}).items()):
            want = meaning[:1].upper() + meaning[1:]
            while row <= 1017 and texts[row - 1].decode('cp1252') != want and not texts[row - 1]:
                row += 1
            if row > 1017 or texts[row - 1].decode('cp1252') != want:
                differences.append('value %s %d %r: no row' % (acronym, v, want))
                continue
            row += 1
    empty = [i + 1 for i, t in enumerate(texts) if not t and i + 1 not in (1376,)]
    print('%d differences from gdal-data' % len(differences))
    for d in differences:
        print('  ' + d)
    print('%d empty system text rows (%s)' % (len(empty), ranges(empty)))


def ranges(rows):
    out, start = [], None
    for i, r in enumerate(rows):
        if start is None:
            start = r
        if i + 1 == len(rows) or rows[i + 1] != r + 1:
            out.append(str(start) if start == r else '%d-%d' % (start, r))
            start = None
    return ', '.join(out)


if __name__ == '__main__':
    main()
