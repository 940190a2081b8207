// The English phrases, numbered from 1 (colour value c of set A-F is phrase c + 15, 28, 41, 54, 67, 80).
#include "chartlib/describe/xp_tables.h"

const char *const xp_EnglishTable[XP_PHRASE_COUNT] = {
    ".",  // 1
    "Abbreviated description:",  // 2
    "light",  // 3
    "a period of",  // 4
    "seconds",  // 5
    "a range of",  // 6
    "miles",  // 7
    "fixed light",  // 8
    "fog signal",  // 9
    "daymark",  // 10
    "topmark",  // 11
    "having",  // 12
    "with",  // 13
    "and",  // 14
    "-",  // 15
    // colour set A (16-28)
    "white",  // 16
    "black",  // 17
    "red",  // 18
    "green",  // 19
    "blue",  // 20
    "yellow",  // 21
    "grey",  // 22
    "brown",  // 23
    "amber",  // 24
    "violet",  // 25
    "orange",  // 26
    "magenta",  // 27
    "pink",  // 28
    // colour set B (29-41)
    "white",  // 29
    "black",  // 30
    "red",  // 31
    "green",  // 32
    "blue",  // 33
    "yellow",  // 34
    "grey",  // 35
    "brown",  // 36
    "amber",  // 37
    "violet",  // 38
    "orange",  // 39
    "magenta",  // 40
    "pink",  // 41
    // colour set C (42-54)
    "white",  // 42
    "black",  // 43
    "red",  // 44
    "green",  // 45
    "blue",  // 46
    "yellow",  // 47
    "grey",  // 48
    "brown",  // 49
    "amber",  // 50
    "violet",  // 51
    "orange",  // 52
    "magenta",  // 53
    "pink",  // 54
    // colour set D (55-67)
    "white",  // 55
    "black",  // 56
    "red",  // 57
    "green",  // 58
    "blue",  // 59
    "yellow",  // 60
    "grey",  // 61
    "brown",  // 62
    "amber",  // 63
    "violet",  // 64
    "orange",  // 65
    "magenta",  // 66
    "pink",  // 67
    // colour set E (68-80)
    "white",  // 68
    "black",  // 69
    "red",  // 70
    "green",  // 71
    "blue",  // 72
    "yellow",  // 73
    "grey",  // 74
    "brown",  // 75
    "amber",  // 76
    "violet",  // 77
    "orange",  // 78
    "magenta",  // 79
    "pink",  // 80
    // colour set F (81-93)
    "white",  // 81
    "black",  // 82
    "red",  // 83
    "green",  // 84
    "blue",  // 85
    "yellow",  // 86
    "grey",  // 87
    "brown",  // 88
    "amber",  // 89
    "violet",  // 90
    "orange",  // 91
    "magenta",  // 92
    "pink",  // 93
    "flashing",  // 94
    "long-flashing",  // 95
    "quick-flashing",  // 96
    "very quick-flashing",  // 97
    "ultra quick-flashing",  // 98
    "isophase",  // 99
    "occulting",  // 100
    "interrupted quick-flashing",  // 101
    "interrupted very quick-flashing",  // 102
    "interrupted ultra quick-flashing",  // 103
    "Morse code",  // 104
    "fixed/flashing",  // 105
    "flashing/long-flashing",  // 106
    "occulting/flashing",  // 107
    "fixed/long-flashing",  // 108
    "occulting alternating",  // 109
    "long-flashing alternating",  // 110
    "flash alternating",  // 111
    "group alternating",  // 112
    "quick-flashing plus long flashing",  // 113
    "very quick-flashing plus long-flashing",  // 114
    "ultra quick-flashing plus long-flashing",  // 115
    "alternating",  // 116
    "fixed and alternating flashing",  // 117
    "an explosive",  // 118
    "a diaphone as",  // 119
    "a siren as",  // 120
    "a nautophone as",  // 121
    "a reed as",  // 122
    "a tyfon as",  // 123
    "a bell as",  // 124
    "a whistle as",  // 125
    "a gong as",  // 126
    "a horn as",  // 127
    "cardinal buoy",  // 128
    "installation buoy",  // 129
    "caution buoy",  // 130
    "lateral buoy",  // 131
    "safe water buoy",  // 132
    "special purpose buoy",  // 133
    "cardinal beacon",  // 134
    "caution beacon",  // 135
    "lateral beacon",  // 136
    "safe water beacon",  // 137
    "special purpose beacon",  // 138
    "North",  // 139
    "East",  // 140
    "South",  // 141
    "West",  // 142
    "dolphin (mooring/warping facility)",  // 143
    "deviation dolphin (mooring/warping facility)",  // 144
    "bollard",  // 145
    "tie-up wall (mooring/warping facility)",  // 146
    "post or pile (mooring/warping facility)",  // 147
    "chain/wire (mooring/warping facility)",  // 148
    "mooring buoy",  // 149
    "(nun, i.e.conical shape)",  // 150
    "(can, i.e. cylindrical shape)",  // 151
    "(shape: spherical)",  // 152
    "(shape: pillar)",  // 153
    "(shape: spar)",  // 154
    "(shape: barrel)",  // 155
    "(super-buoy)",  // 156
    "(ice buoy)",  // 157
    "(stake, pole, perch or post)",  // 158
    "(withy)",  // 159
    "(shape: tower)",  // 160
    "(shape: lattice)",  // 161
    "(shape: pile)",  // 162
    "(shape: cairn)",  // 163
    "(buoyant)",  // 164
    "; shape: cone, point up",  // 165
    "; shape: cone, point down",  // 166
    "; shape: sphere",  // 167
    "; shape: two spheres",  // 168
    "; shape: cylinder (can)",  // 169
    "; shape: board",  // 170
    ", X-shape (St. Andrew's cross)",  // 171
    "; shape: upright cross (St George's cross)",  // 172
    "; shape: cube, point up",  // 173
    "; shape:two cones, point to point",  // 174
    "; shape: two cones, base to base",  // 175
    "; shape: rhombus (diamond)",  // 176
    "; shape: two cones (points upward)",  // 177
    "; shape: two cones (points downward)",  // 178
    "; shape: besom, point up (broom or perch)",  // 179
    "; shape: besom, point down (broom or perch)",  // 180
    "; shape: flag",  // 181
    "; shape: sphere over rhombus",  // 182
    "; shape: square",  // 183
    "; shape: horizontal rectangle,",  // 184
    "; shape: vertical rectangle",  // 185
    "; shape: trapezium, up",  // 186
    "; shape: trapezium, down",  // 187
    "triangle, point up",  // 188
    "; shape: triangle, point down",  // 189
    "; shape: circle",  // 190
    "; shape: two upright crosses (one over the other)",  // 191
    ", T-shape",  // 192
    "; shape: triangle pointing up over a circle",  // 193
    "; shape: upright cross over a circle",  // 194
    "; shape: rhombus over a circle",  // 195
    "; shape: circle over a triangle pointing up",  // 196
    "Other Info",  // 197
    "Vertical Soundings",  // 198
};

