// Result codes of the page toolkit: a value with any of its four top bits set means the call did its work.
#pragma once
#include <cstdint>

typedef uint32_t HTK_RESULT;

constexpr HTK_RESULT HTK_SUCCESS = 0x80000000u;
constexpr HTK_RESULT HTK_NO_HLINK_UP = 0x10400001u;
constexpr HTK_RESULT HTK_NO_HLINK_DOWN = 0x10400002u;
constexpr HTK_RESULT HTK_NO_PREV_COMMENT = 0x10400003u;
constexpr HTK_RESULT HTK_NO_NEXT_COMMENT = 0x10400004u;
constexpr HTK_RESULT HTK_COMMENT_NOT_FOUND = 0x10400005u;
constexpr HTK_RESULT HTK_SEARCH_NOT_FOUND = 0x10400006u;
constexpr HTK_RESULT HTK_NO_HLINK_AT_POS = 0x10400007u;
constexpr HTK_RESULT HTK_TOO_MANY_COMMENTS = 0x10400008u;
constexpr HTK_RESULT HTK_TOO_MANY_HLINKS = 0x10400009u;
constexpr HTK_RESULT HTK_ERR_RANGE = 0x400001u;
constexpr HTK_RESULT HTK_ERR_NULL = 0x400002u;
constexpr HTK_RESULT HTK_ERR_HLINK_TABLE_FULL = 0x400003u;
constexpr HTK_RESULT HTK_ERR_COMMENT_TABLE_FULL = 0x400004u;

inline bool htk_isDone(HTK_RESULT r) { return (r & 0xF0000000u) != 0; }
