// The data set's lake list ("lakelist.txt"): loaded with every open and re-path, answered per lake by index.
#pragma once
#include "corvan/types.h"
#include "lakechart/lake_instance.h"

// One lake; name and county point into the list's text, which stays loaded with it.
struct CL_LAKE {
  const char *pcName;
  const char *pcCounty;
  double dLatitude;
  double dLongitude;
  S32 nWidth;
  S32 nHeight;
  S32 nAcres;
  S32 bHiDef;
};

// Words start after white space: their first letter upper case, later letters lower case, other characters kept.
void ClCapitaliseName(char *pcName);
// Frees the list's text and records and marks it unloaded.
void ClLakeListRelease(CL_INSTANCE *pInstance);
