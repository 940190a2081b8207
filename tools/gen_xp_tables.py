#!/usr/bin/env python3
"""Generates the chart object descriptions' English tables that come from the S-57 catalogue.

The attribute-name table: row n names attribute code n - 1. Rows 2 to 152 are the catalogue's attribute names,
joined by acronym through the chart format's attribute numbering (imported from gen_s57_tables.py, whose codes
1-226 are the rows' codes); rows 153 to 227 are the chart maker's own names, below, kept as they read; rows 1
and 228 are empty.

The system texts (rows 1-1512) and the identifier index over them: rows 4 to 1017 are the catalogue's value texts of
the enumerated and list attributes of codes 1-151, attribute after attribute, values in value order, first letter
upper-cased. Each attribute owns a run of identifiers from its text base, one per value number up to its highest;
the bases of BCNSHP, CATCAM, COLPAT, LITCHR and WATLEV and the rows of BCNSHP and WATLEV are the chart format's.
The catalogue's values do not fill those places exactly: missing identifiers and rows are padded, surplus values
are cut (both listed in the output's notes). Class names, layer names and the port-services words are typed below.

The chart maker's own enumerated attributes (codes 152-226) are not in the catalogue; their value texts are ours,
typed below: admtyp to navpur take the identifiers after WATLEV's and rows 1018-1200 in code order, catser's values
are the service categories of rows 1423-1475 and cloday's the days of the week of rows 1504-1510. subcat and catsub
have no texts.

Source: gdal-data's s57attributes.csv and s57expectedinput.csv (IHO S-57 edition 3.1 attribute catalogue).

usage: gen_xp_tables.py GDAL_DATA_DIR OUT.cpp
"""
import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_s57_tables  # noqa: E402

ATTRIBUTE_NAME_ROWS = 228
CATALOGUE_LAST_CODE = 151

MAKER_ATTRIBUTE_NAMES = {
    153: 'Abbreviate characteristic for a  navigational aids',
    154: 'Name of administrative area',
    155: 'Type of administrative area',
    156: 'Average speed',
    157: 'Building type',
    158: 'Manoeuvre type',
    159: 'Road type',
    160: 'Rail type',
    161: 'Settlement type',
    162: 'Place type',
    163: 'Closed at end node',
    164: 'Closed at start node',
    165: 'Way of displaying text',
    166: 'Ferry type',
    167: 'Class of ferry',
    168: 'Opening period',
    169: 'Ground level end',
    170: 'Ground level main',
    171: 'Ground level begin',
    172: 'Toll',
    173: 'Left first house number',
    174: 'Left last house number',
    175: 'Type of left address range',
    176: 'Zip code',
    177: 'Zip + 4',
    178: 'Negative restriction',
    179: 'Network class',
    180: 'Positive restriction',
    181: 'Opening period',
    182: 'Measure unit',
    183: 'Real Length',
    184: 'Right first house number',
    185: 'Right last house number',
    186: 'Type of right address range',
    187: 'Zip code',
    188: 'Zip + 4',
    189: 'local ID of the Source Data record',
    190: 'Special restriction',
    191: 'Speed limit',
    192: 'Object unique identifier',
    193: 'Form of way',
    194: 'Additional Attributes',
    195: 'Additional Attributes',
    196: 'Position accuracy',
    197: 'Position quality',
    198: 'Position source',
    199: 'Suitable Navigational purpose',
    200: 'Sub category',
    201: 'Wreck year sunk',
    202: 'Source Name',
    203: 'Zip code',
    204: 'Brands',
    205: 'Service description',
    206: 'Sub service',
    207: 'Mobile telephone number',
    208: 'Closing day',
    209: 'Morning closing time',
    210: 'Afternoon closing time',
    211: 'e-mail',
    212: 'Fax',
    213: 'Toll free',
    214: 'Image file name',
    215: 'Path of the Image file ',
    216: 'Icon offset along x axis',
    217: 'Icon offset along y axis',
    218: 'Morning opening time',
    219: 'Afternoon opening time',
    220: 'Price list',
    221: 'Reference Name',
    222: 'Telephone number',
    223: 'Web-site',
    224: 'Complete street name',
    225: 'City Name',
    226: 'County Name',
    227: 'State Name',
}

# Object class names by object code (rows 1201-1375, 1511 and 1512); five of the maker's names end in a blank.
CLASS_NAMES = {
    0: 'Invalid feature',
    1: 'Anchorage area',
    2: 'Anchor Berth',
    3: 'Administration area (Named)',
    4: 'Airport/Airfield',
    5: 'Cardinal beacon',
    6: 'Isolated danger beacon',
    7: 'Lateral beacon',
    8: 'Safe water beacon',
    9: 'Special purpose or general beacon',
    10: 'Berth',
    11: 'Cardinal Buoy',
    12: 'Installation buoy',
    13: 'Isolated danger buoy',
    14: 'Lateral buoy',
    15: 'Safe water buoy',
    16: 'Special purpose or general buoy',
    17: 'Bridge',
    18: 'Built-up area',
    19: 'Single building',
    20: 'Aggregation',
    21: 'Association',
    22: 'Canal',
    23: 'Causeway',
    24: 'Cable area',
    25: 'Overhead cable',
    26: 'Submarine cable',
    27: 'Coastguard station',
    28: 'Checkpoint',
    29: 'Coastline',
    30: 'Conveyor',
    31: 'CONZNE',
    32: 'Continental shelf area',
    33: 'Crane',
    34: 'Caution area',
    35: 'Control point',
    36: 'Cargo transhipment area',
    37: 'Current - non-gravitational',
    38: 'Custom zone',
    39: 'Dam',
    40: 'Daymark',
    41: 'Depth area',
    42: 'Depth contour',
    43: 'Distance mark',
    44: 'Dumping ground',
    45: 'Dock area',
    46: 'Dredged area',
    47: 'Dry dock',
    48: 'Deep water route centerline',
    49: 'Part of a deep water route',
    50: 'Dyke',
    51: 'Exclusive economic zone',
    52: 'Fairway',
    53: 'Ferry route',
    54: 'Floating dock',
    55: 'Fenceline',
    56: 'Fog signal',
    57: 'Fortified structure',
    58: 'Free port area',
    59: 'Fishing facility',
    60: 'Fishing ground',
    61: 'Fishery zone',
    62: 'Gate',
    63: 'Gridiron',
    64: 'Harbour area',
    65: 'Harbour facility',
    66: 'Hulk',
    67: 'Ice area',
    68: 'Incineration area',
    69: 'Inshore traffic zone',
    70: 'Lake',
    71: 'Light',
    72: 'Light float',
    73: 'Light vessel',
    74: 'Land area',
    75: 'Land elevation',
    76: 'Landmark',
    77: 'Land region',
    78: 'Local magnetic anomaly',
    79: 'Log pond',
    80: 'Lock basin',
    81: 'Accuracy of data',
    82: 'Coverage',
    83: 'Compilation scale of data',
    84: 'Horizontal datum of data',
    85: 'Horizontal datum shift parameters',
    86: 'Navigation system of marks',
    87: 'Quality of data',
    88: 'Sounding datum',
    89: 'M_UNIT',
    90: 'Vertical datum of data',
    91: 'Magnetic variation',
    92: 'Marine farm/culture',
    93: 'Military practice area',
    94: 'Mooring/Warping facility',
    95: 'Navigation line',
    96: 'Obstruction',
    97: 'Offshore platform',
    98: 'Oil barrier',
    99: 'Offshore production area',
    100: 'Pilot boarding place',
    101: 'Pile',
    102: 'Pipeline area',
    103: 'Overhead pipeline',
    104: 'Submarine or land pipeline',
    105: 'Pontoon',
    106: 'Precautionary area',
    107: 'Production/storage area',
    108: 'Pylon or bridge support',
    109: 'Radar line',
    110: 'Radar reflector',
    111: 'Radar range',
    112: 'Radar station',
    113: 'Railway',
    114: 'Rapids',
    115: 'Centerline of a recommended route',
    116: 'Part of a recommended route',
    117: 'Radio callin-in point',
    118: 'Radio station',
    119: 'Recommended track',
    120: 'Restricted area',
    121: 'Retro-reflector',
    122: 'River',
    123: 'Rescue station',
    124: 'Radar transponder beacon',
    125: 'Runway',
    126: 'Seabed area',
    127: 'Sea area/named water area',
    128: 'Silo/tank',
    129: 'Traffic signal station',
    130: 'Warning signal station',
    131: 'Shoreline construction',
    132: 'Sloping ground',
    133: 'Slope topline',
    134: 'Small craft facility',
    135: 'Sand waves',
    136: 'Sounding',
    137: 'Sea-plane landing area',
    138: 'Spring',
    139: 'Straight territorial sea baseline',
    140: 'Submarine transit lane',
    141: 'Swept area',
    142: 'Territorial sea area',
    143: 'Topmark',
    144: 'Tidal stream',
    145: 'Traffic separation line',
    146: 'Traffic separation zone',
    147: 'Traffic separation scheme boundary',
    148: 'Traffic separation scheme crossing',
    149: 'Part of a traffic separation scheme lane',
    150: 'Traffic separation scheme roundabout',
    151: 'Tunnel',
    152: 'Two-way route part',
    153: 'Unsurveyed area',
    154: 'Underwater/awash rock',
    155: 'Vegetation',
    156: 'Waterfall',
    157: 'Water turbulence',
    158: 'Weed/Kelp',
    159: 'Wreck',
    200: 'Addresses',
    201: 'Annotation',
    202: 'Buildings',
    203: 'Master-Slave Relation',
    204: 'Traffic area ',
    205: 'Generic navaid ',
    206: 'Manoeuvre',
    207: 'Line',
    208: 'Road',
    209: 'Settlement',
    210: 'Line',
    211: 'Traffic Terminal ',
    212: 'Suitable Navigational Purpose ',
    213: 'Point of Interest - Wreck ',
    214: 'Port Service Guide',
    215: 'Panoramic Photo',
    216: 'Unknown code',
}

# Chart layer names by layer code; layer code n is row 1377 + n / 4.
LAYER_NAMES = {
    4: 'Address Area',
    8: 'Admin Area',
    12: 'Anchorage Area',
    16: 'Annotation',
    20: 'Buildings',
    24: 'Cables',
    28: 'Control Point',
    32: 'Cultural Feature',
    36: 'Depth',
    40: 'Traffic Area',
    44: 'Ferry Way',
    48: 'Fish Area',
    52: 'Group',
    56: 'Lake',
    60: 'Land',
    64: 'Landmark',
    68: 'Magnetic Anomalies',
    72: 'Manoeuvre',
    76: 'Metadata',
    80: 'Military Areas',
    84: 'Nature Of Seabed',
    88: 'Navaids',
    92: 'Obstruction',
    96: 'Offshore Structures',
    100: 'Pipeline',
    104: 'Port',
    108: 'Railway',
    112: 'Relief',
    116: 'Restricted Area',
    120: 'Road',
    124: 'Rocks',
    128: 'Services',
    132: 'Settlement',
    136: 'Shore Line Construction',
    140: 'Spot Sounding',
    144: 'Tides And Current',
    148: 'Track Routes',
    152: 'Transportation',
    156: 'Unsurveyed Areas',
    160: 'Various',
    164: 'Vegetation',
    168: 'Waste Area',
    172: 'Water Lines',
    176: 'Wrecks',
    180: 'Swept Area',
}

# Rows of the system text table that stand as they read. Rows not listed here and not generated stay empty.
FIXED_ROWS = {
    1: 'ERROR TEXT (ENGLISH)', 2: 'Data not available', 3: 'Unknown',
    1376: '', 1377: 'ILLEGAL',
}
# Value texts of the chart maker's own enumerated and list attributes, in attribute-code order (rows 1018-1200),
# value 1 first. Ours: the catalogue has none of these attributes.
MAKER_VALUE_TEXTS = [
    ('admtyp', ['Country', 'State', 'Province', 'Region', 'County', 'District', 'Municipality', 'City', 'Town',
                'Village']),
    ('catbld', ['Hospital', 'School', 'University', 'Church', 'Mosque', 'Synagogue', 'Temple', 'Town hall',
                'Court house', 'Post office', 'Police station', 'Fire station', 'Customs office', 'Harbour office',
                'Museum', 'Library', 'Theatre', 'Cinema', 'Concert hall', 'Exhibition centre', 'Hotel', 'Restaurant',
                'Shopping centre', 'Market', 'Bank', 'Railway station', 'Bus station', 'Airport terminal',
                'Ferry terminal', 'Stadium', 'Sports hall', 'Swimming pool', 'Factory', 'Power station',
                'Warehouse', 'Office building', 'Residential building', 'Castle', 'Fortress', 'Monument', 'Tower',
                'Lighthouse', 'Windmill', 'Water tower', 'Chimney', 'Silo', 'Tank', 'Parking garage',
                'Petrol station', 'Pharmacy', 'Embassy', 'Prison', 'Barracks', 'Cemetery chapel', 'Covered market',
                'Greenhouse', 'Farm building', 'Ruin', 'Building under construction', 'Other building']),
    ('catman', ['Prohibited manoeuvre', 'Mandatory manoeuvre', 'Priority manoeuvre', 'Bifurcation',
                'Calculated manoeuvre']),
    ('catroa', ['Motorway', 'Main road', 'Secondary road', 'Connecting road', 'Local road', 'Minor road', 'Track',
                'Pedestrian zone', 'Ramp', 'Roundabout']),
    ('catrwy', ['Main line', 'Branch line', 'Narrow gauge line', 'Tramway', 'Underground railway', 'Funicular',
                'Rack railway', 'Monorail', 'Siding', 'Disused railway']),
    ('catstt', ['Capital', 'Large city', 'City', 'Town', 'Small town', 'Village', 'Hamlet', 'Suburb', 'Locality']),
    ('cattrn', ['Railway station', 'Bus station', 'Ferry terminal', 'Airport', 'Port', 'Park and ride',
                'Border crossing', 'Service area', 'Rest area']),
    ('cldend', ['Closed to cars', 'Closed to lorries', 'Closed to buses', 'Closed to pedestrians',
                'Closed to all traffic']),
    ('cldstr', ['Closed to cars', 'Closed to lorries', 'Closed to buses', 'Closed to pedestrians',
                'Closed to all traffic']),
    ('fertyp', ['Ship', 'Train']),
    ('frclas', ['Main connection', 'First class connection', 'Second class connection', 'Third class connection',
                'Local connection']),
    ('istoll', ['Toll road', 'No toll']),
    ('lfttpe', ['Even numbers', 'Odd numbers', 'Mixed numbers', 'Irregular numbers', 'No numbers']),
    ('negrst', ['No cars', 'No lorries', 'No buses', 'No pedestrians', 'No bicycles']),
    ('netcls', ['Main network', 'Secondary network', 'Local network', 'Other network']),
    ('posrst', ['Cars only', 'Lorries only', 'Buses only', 'Pedestrians only', 'Bicycles only']),
    ('rdunit', ['Metres', 'Kilometres', 'Miles']),
    ('rghtpe', ['Even numbers', 'Odd numbers', 'Mixed numbers', 'Irregular numbers', 'No numbers']),
    ('spcrst', ['Residents only', 'Authorised vehicles only']),
    ('wayfrm', ['Motorway', 'Dual carriageway', 'Single carriageway', 'Roundabout', 'Traffic square', 'Slip road',
                'Parallel road', 'Service road', 'Car park entrance', 'Pedestrian zone', 'Walkway', 'Cycle path',
                'Footbridge', 'Stairs', 'Tunnel', 'Bridge', 'Ferry connection', 'Other way']),
    ('navpur', ['Overview', 'General', 'Coastal', 'Should not be used in conjuction with a cont. PS']),
]
# The service categories of the port-services data (rows 1423-1475), the texts of catser's values 1-53. Ours.
SERVICE_CATEGORIES = [
    'Ship building & repairing', 'Boat hauling & launching', 'Boat rental & charter', 'Boat sales & brokers',
    'Boat storage', 'Bunkering', 'Car rental', 'Chandlery', 'Customs & immigration', 'Diving services',
    'Electrical & electronic repairs', 'Engine repairs', 'Ferry services', 'Fishing supplies', 'Fuel', 'Gas (LPG)',
    'Harbour master', 'Medical services', 'Accommodation', 'Ice', 'Insurance', 'Internet access', 'Laundry',
    'Marina berths', 'Mooring buoys', 'Navigation instruments', 'Pharmacy', 'Police', 'Post office',
    'Provisions & groceries', 'Public transport', 'Pump-out station', 'Radio services', 'Restaurants & bars',
    'Rigging', 'Sail makers', 'Security', 'Shops', 'Showers & toilets', 'Slipway', 'Surveyors', 'Swimming pool',
    'Taxi', 'Telephone', 'Tourist information', 'Towing & salvage', 'Travel lift', 'Upholstery & canvas',
    'Waste disposal', 'Water', 'Weather information', 'Yacht clubs', 'Water vessels and port regulating agencies',
]
MAKER_VALUE_ROWS = (1018, 1200)
SERVICE_CATEGORY_ROWS = (1423, 1475)
PORT_WORDS = ['UNKNOWN', 'Undefined', 'Unknown', 'On the pier', 'Not on the pier', 'Near', 'Other', 'Military',
              'Channel', 'Pleasure', 'Merchant', 'Fishing', 'Diesel', 'Gasoline', '*', '**', '***', '****', '*****']
PORT_WORDS_ROW = 1476
# After the stars: kinds of cuisine (ours), then the days of the week, which are also cloday's values 1-7.
CUISINES = ['International', 'Local', 'Seafood', 'Italian', 'French', 'Chinese', 'Japanese', 'Mexican', 'Vegetarian']
WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']


def cstr(s):
    out = ''
    for ch in s:
        if ch in '\\"':
            out += '\\' + ch
        elif ord(ch) > 126 or ord(ch) < 32:
            # Tables are Windows-1252 bytes, never UTF-8.
            out += '\\%03o' % ch.encode('cp1252')[0]
        else:
            out += ch
    return '"' + out + '"'


def attribute_names(gdal):
    with open(os.path.join(gdal, 's57attributes.csv'), newline='', encoding='latin-1') as f:
        by_acronym = {r['Acronym']: r['Attribute'] for r in csv.DictReader(f)}
    codes = gen_s57_tables.numbered(gen_s57_tables.ATTRIBUTES)
    rows = [''] * ATTRIBUTE_NAME_ROWS
    for code in range(1, CATALOGUE_LAST_CODE + 1):
        acronym = codes[code]
        if acronym not in by_acronym:
            raise SystemExit('attribute %s is not in the catalogue' % acronym)
        rows[code] = by_acronym[acronym]  # row code + 1
    for row, name in MAKER_ATTRIBUTE_NAMES.items():
        rows[row - 1] = name
    return rows


SYSTEM_TEXT_ROWS = 1512
IDENTIFIERS = 1686
ENCODING_ROWS = 261
# Where the value texts of some attributes begin: (first identifier, first row or None).
ANCHORS = {'BCNSHP': (3, 4), 'CATCAM': (67, None), 'COLPAT': (611, None), 'LITCHR': (816, None),
           'WATLEV': (1054, 1012)}
VALUE_ROWS_END = 1017
UNKNOWN_ROW = 3
EMPTY_ROW = 1376
SHORT_NAME_BASE, MAKER_SHORT_NAME_BASE = 1332, 1252  # identifiers of the class names: base + 2 x code
MAKER_CLASS_ROWS = {214: 1511, 215: 1512, 216: 1375}


def read_catalogue(gdal):
    def rows(name):
        with open(os.path.join(gdal, name), newline='', encoding='latin-1') as f:
            return list(csv.DictReader(f, escapechar='\\'))
    codes = {r['Acronym']: int(r['Code']) for r in rows('s57attributes.csv')}
    values = {}
    for r in rows('s57expectedinput.csv'):
        values.setdefault(int(r['Code']), {})[int(r['ID'])] = r['Meaning']
    return codes, values


def system_texts(gdal, notes):
    """The English system texts (row 1 first) and the row of every identifier; the text base of each E and L
    attribute of the catalogue."""
    s57codes, s57values = read_catalogue(gdal)
    codes = gen_s57_tables.numbered(gen_s57_tables.ATTRIBUTES)
    storage = gen_s57_tables.parse_storage(gen_s57_tables.STORAGE)
    rows = [''] * (SYSTEM_TEXT_ROWS)
    ident = [EMPTY_ROW] * IDENTIFIERS
    for i in range(3):
        ident[i] = i + 1
    bases, counts = {}, {}
    # Identifier runs: one identifier per value number up to the attribute's highest. Between two fixed first
    # identifiers the runs are padded at the end, or, when the catalogue has more values than there is room for,
    # the longest runs lose their last values (noted in the output).
    listed = [c for c in range(1, CATALOGUE_LAST_CODE + 1) if storage[codes[c]][0] in 'EL']
    values_of = {c: s57values.get(s57codes[codes[c]], {}) for c in listed}
    runs = {c: max(values_of[c]) if values_of[c] else 0 for c in listed}
    anchored = [i for i, c in enumerate(listed) if codes[c] in ANCHORS] + [len(listed)]
    for k in range(len(anchored) - 1):
        segment = listed[anchored[k]:anchored[k + 1]]
        start = ANCHORS[codes[segment[0]]][0]
        end = ANCHORS[codes[listed[anchored[k + 1]]]][0] if anchored[k + 1] < len(listed) else start + sum(
            runs[c] for c in segment)
        while sum(runs[c] for c in segment) > end - start:
            longest = max(segment, key=lambda c: runs[c])
            notes.append('%s value %d has no identifier' % (codes[longest], runs[longest]))
            runs[longest] -= 1
    next_id, next_row = 3, 4
    for code in listed:
        acronym = codes[code]
        first_id, first_row = ANCHORS.get(acronym, (next_id, None))
        for i in range(next_id, first_id):
            ident[i] = UNKNOWN_ROW  # identifiers the catalogue has no value for
        if first_row is not None:
            if first_row < next_row:
                raise SystemExit('%s: rows overlap (%d < %d)' % (acronym, first_row, next_row))
            if first_row > next_row:
                notes.append('rows %d-%d before %s have no catalogue text' % (next_row, first_row - 1, acronym))
            next_row = first_row
        values = values_of[code]
        bases[code], counts[code] = first_id, runs[code]
        for v in range(1, runs[code] + 1):
            if v in values:
                rows[next_row - 1] = values[v][:1].upper() + values[v][1:]
                ident[first_id + v - 1] = next_row
                next_row += 1
            else:
                ident[first_id + v - 1] = UNKNOWN_ROW
        next_id = first_id + runs[code]
    if next_row - 1 != VALUE_ROWS_END:
        raise SystemExit('value texts end at row %d, not %d' % (next_row - 1, VALUE_ROWS_END))
    # The chart maker's own attributes take the identifiers that follow, with rows of their own.
    code_of = {a: c for c, a in codes.items()}
    weekdays_row = PORT_WORDS_ROW + len(PORT_WORDS) + len(CUISINES)
    runs = [(a, t, None) for a, t in MAKER_VALUE_TEXTS] + [('catser', SERVICE_CATEGORIES, SERVICE_CATEGORY_ROWS[0]),
                                                          ('cloday', WEEKDAYS, weekdays_row)]
    next_row = MAKER_VALUE_ROWS[0]
    for acronym, texts, first_row in runs:
        code = code_of[acronym]
        if storage[acronym][0] not in 'EL':
            raise SystemExit('%s is not an enumeration' % acronym)
        row = next_row if first_row is None else first_row
        bases[code], counts[code] = next_id, len(texts)
        for v, text in enumerate(texts):
            rows[row + v - 1] = text
            ident[next_id + v] = row + v
        next_id += len(texts)
        if first_row is None:
            next_row += len(texts)
    if next_row - 1 != MAKER_VALUE_ROWS[1] or rows[MAKER_VALUE_ROWS[0] - 1] != 'Country' or \
            rows[MAKER_VALUE_ROWS[1] - 1] != 'Should not be used in conjuction with a cont. PS':
        raise SystemExit('the chart maker\'s value texts do not fill rows %d-%d' % MAKER_VALUE_ROWS)
    if len(SERVICE_CATEGORIES) != SERVICE_CATEGORY_ROWS[1] - SERVICE_CATEGORY_ROWS[0] + 1:
        raise SystemExit('service categories do not fill rows %d-%d' % SERVICE_CATEGORY_ROWS)
    if next_id > SHORT_NAME_BASE:
        raise SystemExit('value identifiers run into the class names (%d)' % next_id)
    for row, text in FIXED_ROWS.items():
        rows[row - 1] = text
    for code, name in CLASS_NAMES.items():
        if code < 200:
            row, short = 1201 + code, SHORT_NAME_BASE + 2 * code
        else:
            row, short = MAKER_CLASS_ROWS.get(code, 1361 + code - 200), MAKER_SHORT_NAME_BASE + 2 * code
        rows[row - 1] = name
        ident[short] = row
        ident[short + 1] = EMPTY_ROW  # the detailed names are empty
    for layer, name in LAYER_NAMES.items():
        rows[1377 + layer // 4 - 1] = name
    words = PORT_WORDS + CUISINES + WEEKDAYS
    for i, w in enumerate(words):
        rows[PORT_WORDS_ROW + i - 1] = w
    if PORT_WORDS_ROW + len(words) != 1511:
        raise SystemExit('port-services words end at row %d' % (PORT_WORDS_ROW + len(words) - 1))
    return rows, ident, bases, counts


def encoding_table(bases, counts):
    """Rows of the attribute catalogue: (acronym, code, letter, unit, class, base or scale, value texts)."""
    codes = gen_s57_tables.numbered(gen_s57_tables.ATTRIBUTES)
    storage = gen_s57_tables.parse_storage(gen_s57_tables.STORAGE)
    out = [('      ', 0, ' ', 0, 0, 0, 0)]
    for code in range(1, ATTRIBUTE_NAME_ROWS - 1):
        letter, unit, cls, value = storage[codes[code]]
        base = bases.get(code, 0) if letter in 'EL' else value
        out.append((codes[code], code, letter, unit, cls, base, counts.get(code, 0)))
    out.append(('      ', 0, ' ', 0, 0, 0, 0))
    while len(out) < ENCODING_ROWS:
        out.append(('', 0, '\\0', 0, 0, 0, 0))
    return out


def main():
    gdal, out_path = sys.argv[1], sys.argv[2]
    names = attribute_names(gdal)
    notes = []
    texts, ident, bases, counts = system_texts(gdal, notes)
    encoding = encoding_table(bases, counts)
    with open(out_path, 'w', encoding='ascii') as f:
        f.write('// Generated by tools/gen_xp_tables.py from gdal-data\'s S-57 catalogue. Do not edit.\n')
        for n in notes:
            f.write('// note: %s\n' % n)
        f.write('#include "chartlib/describe/xp_tables.h"\n\n')
        f.write('const char *const xp_EnglishAttributeTable[XP_ATTRIBUTE_NAME_COUNT] = {\n')
        for i, t in enumerate(names):
            f.write('    /* %3d */ %s,\n' % (i + 1, cstr(t)))
        f.write('};\n\n')
        f.write('const char *const xp_EnglishSystemTextResourcesTable[XP_SYSTEM_TEXT_COUNT] = {\n')
        for i, t in enumerate(texts):
            f.write('    /* %4d */ %s,\n' % (i + 1, cstr(t)))
        f.write('};\n\n')
        f.write('const SLONG xp_SystemTextResourcesLL[XP_SYSTEM_TEXT_IDS] = {\n')
        for i in range(0, IDENTIFIERS, 10):
            f.write('    /* %4d */ %s,\n' % (i, ', '.join(str(r) for r in ident[i:i + 10])))
        f.write('};\n\n')
        f.write('const SLONG LLextendS57AttributeEncodingTextTable[XP_ENCODING_ROWS] = {\n')
        ext = [i + 1 if i < ATTRIBUTE_NAME_ROWS else 0 for i in range(ENCODING_ROWS)]
        for i in range(0, ENCODING_ROWS, 10):
            f.write('    /* %3d */ %s,\n' % (i, ', '.join(str(r) for r in ext[i:i + 10])))
        f.write('};\n\n')
        f.write('const XP_ATTRIBUTE_ENCODING xp_sglAttributeEncodingTable[XP_ENCODING_ROWS] = {\n')
        for acr, code, letter, unit, cls, base, count in encoding:
            f.write("    {%s, %d, '%s', %d, %d, %d, %d},\n" % (cstr(acr), code, letter, unit, cls, base, count))
        f.write('};\n')


if __name__ == '__main__':
    main()
