// Position texts: the three formats with their carries, the hemisphere letters of the languages, reading a text
// back, and 1,000 random positions per format against GeographicLib's GeoConvert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nav/u_nav.h"

namespace {

constexpr U32 kEnglish = 0, kDutch = 2, kFrench = 4, kGerman = 5;

std::string format(DATA_TYPE eType, double d, NAV_FORMAT_ENUM eFormat, INFO_POSITION_SPACING eSpace = IPS_SPACE,
                   U32 nLang = kEnglish) {
  char ac[64];
  memset(ac, '#', sizeof ac);
  U_NAV_vFormatPosition(eType, d, ac, eFormat, nLang, eSpace);
  EXPECT_LE(strlen(ac), 30u);
  return ac;
}

TEST(PositionText, FormatsAndCarries) {
  struct {
    DATA_TYPE eType;
    double d;
    NAV_FORMAT_ENUM eFormat;
    INFO_POSITION_SPACING eSpace;
    const char *pcText;
  } const cases[] = {
      {D_POSITION_LAT, -45.999999, F_DD_MM_SS, IPS_SPACE, "S 46\xBA" "00'00\""},  // both carries of the seconds
      {D_POSITION_LON, 8.5, F_DD_MM_MMM, IPS_NO_SPACE, "E008\xBA" "30.000'"},
      {D_POSITION_LAT, 7.123454, F_DD_DDDDD, IPS_SPACE, "N 07.12345\xBA"},
      {D_POSITION_LON, -123.5, F_DD_DDDDD, IPS_NO_SPACE, "W123.50000\xBA"},
      {D_POSITION_LAT, 10.999995, F_DD_MM_MMM, IPS_SPACE, "N 11\xBA" "00.000'"},  // 59.9997 minutes carry
      {D_POSITION_LAT, 10.99999, F_DD_MM_MMM, IPS_SPACE, "N 10\xBA" "59.999'"},   // 59.9994 does not
      {D_POSITION_LAT, 10.9999, F_DD_MM_MMM, IPS_SPACE, "N 10\xBA" "59.994'"},
      {D_POSITION_LON, 0.0, F_DD_MM_SS, IPS_SPACE, "E 000\xBA" "00'00\""},
      {D_POSITION_LON, -0.0125, F_DD_MM_SS, IPS_SPACE, "W 000\xBA" "00'45\""},
      {D_POSITION_LAT, 12.999, F_DD_MM_SS, IPS_SPACE, "N 12\xBA" "59'56\""},
      {D_POSITION_LAT_MM, 12.5, F_DD_MM_MMM, IPS_SPACE, "E 012\xBA" "30.000'"},  // any other type: a longitude
      {D_POSITION_LAT, 1e300, F_DD_DDDDD, IPS_SPACE, nullptr},                   // bounded, whatever it says
  };
  for (const auto &c : cases) {
    const std::string s = format(c.eType, c.d, c.eFormat, c.eSpace);
    if (c.pcText != nullptr) {
      EXPECT_EQ(s, c.pcText) << c.d;
    }
  }
}

TEST(PositionText, HemisphereLettersOfTheLanguages) {
  struct {
    U32 nLang;
    DATA_TYPE eType;
    double d;
    const char *pcText;
  } const cases[] = {
      {kDutch, D_POSITION_LAT, -10.0, "Z 10\xBA" "00.000'"},   {kDutch, D_POSITION_LON, 5.0, "O 005\xBA" "00.000'"},
      {kGerman, D_POSITION_LON, 5.0, "O 005\xBA" "00.000'"},   {kFrench, D_POSITION_LON, -5.0, "O 005\xBA" "00.000'"},
      {kFrench, D_POSITION_LON, 5.0, "E 005\xBA" "00.000'"},   {kEnglish, D_POSITION_LON, -5.0, "W 005\xBA" "00.000'"},
      {99, D_POSITION_LAT, -1.0, "S 01\xBA" "00.000'"},  // an unknown language reads English
  };
  for (const auto &c : cases) EXPECT_EQ(format(c.eType, c.d, F_DD_MM_MMM, IPS_SPACE, c.nLang), c.pcText) << c.nLang;
  double d = 0;
  EXPECT_TRUE(U_NAV_bParsePosition(D_POSITION_LAT, "Z 10\xBA", &d, F_DD_MM_MMM, kDutch));
  EXPECT_EQ(d, -10.0);
  EXPECT_TRUE(U_NAV_bParsePosition(D_POSITION_LON, "O 10\xBA", &d, F_DD_MM_MMM, kFrench));
  EXPECT_EQ(d, -10.0);
  EXPECT_TRUE(U_NAV_bParsePosition(D_POSITION_LON, "O 10\xBA", &d, F_DD_MM_MMM, kGerman));
  EXPECT_EQ(d, 10.0);
  // A letter the language does not have: the value is stored, the answer is FALSE.
  EXPECT_FALSE(U_NAV_bParsePosition(D_POSITION_LAT, "Z 10\xBA", &d, F_DD_MM_MMM, kEnglish));
  EXPECT_EQ(d, 10.0);
}

TEST(PositionText, Parsing) {
  struct {
    DATA_TYPE eType;
    const char *pcText;
    bool bResult;
    double d;
  } const cases[] = {
      {D_POSITION_LAT, "N 45\xBA" "30'", true, 45.5},
      {D_POSITION_LAT, "S 10\xBA", true, -10.0},
      {D_POSITION_LAT, "N45\xBA", false, 99.0},  // no blank: value untouched
      {D_POSITION_LAT, "", false, 99.0},
      {D_POSITION_LON, "W 010\xBA" "30'36\"", true, -10.51},
      {D_POSITION_LON, "E 010\xBA" "30.5'", true, 10.0 + 30.5 / 60},
      {D_POSITION_LON, "E 10", true, 0.0},  // no degree sign: 0
      {D_POSITION_LAT, "E 10\xBA", false, 10.0},
      // Only 20 characters after the blank are read: the seconds mark falls outside.
      {D_POSITION_LAT, "N 000000000000001\xBA" "30'15\"", true, 1.5},
  };
  for (const auto &c : cases) {
    double d = 99.0;
    EXPECT_EQ(U_NAV_bParsePosition(c.eType, c.pcText, &d, F_DD_MM_MMM, kEnglish) != FALSE, c.bResult) << c.pcText;
    EXPECT_NEAR(d, c.d, 1e-9) << c.pcText;
  }
}

// Runs a GeographicLib tool over the lines and returns its output lines.
std::vector<std::string> runTool(const std::string &sCommand, const std::vector<std::string> &vLines) {
  char acIn[] = "/tmp/corvan_geoXXXXXX";
  const int fd = mkstemp(acIn);
  EXPECT_GE(fd, 0);
  close(fd);
  {
    std::ofstream out(acIn);
    for (const std::string &s : vLines) out << s << "\n";
  }
  std::vector<std::string> vOut;
  FILE *p = popen((sCommand + " < " + acIn).c_str(), "r");
  EXPECT_NE(p, nullptr) << sCommand;
  if (p == nullptr) return vOut;
  char ac[256];
  while (fgets(ac, sizeof ac, p) != nullptr) {
    std::string s(ac);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    vOut.push_back(s);
  }
  EXPECT_EQ(pclose(p), 0) << sCommand;
  unlink(acIn);
  return vOut;
}

// The text in GeoConvert's form: marks between fields become ':', the last mark is dropped.
std::string geoForm(std::string s) {
  while (!s.empty() && (s.back() == '\xBA' || s.back() == '\'' || s.back() == '"')) s.pop_back();
  for (char &c : s) {
    if (c == '\xBA' || c == '\'' || c == '"') c = ':';
  }
  return s;
}

TEST(PositionText, AgreesWithGeoConvert) {
  std::mt19937_64 rng(62);
  std::uniform_real_distribution<double> lat(-89.99, 89.99), lon(-179.99, 179.99);
  std::vector<std::pair<double, double>> vPositions(1000);
  for (auto &p : vPositions) p = {lat(rng), lon(rng)};
  struct {
    NAV_FORMAT_ENUM eFormat;
    double dHalfUnit;  // degrees
  } const formats[] = {{F_DD_DDDDD, 0.5e-5}, {F_DD_MM_MMM, 0.0005 / 60}, {F_DD_MM_SS, 0.5 / 3600}};
  for (const auto &f : formats) {
    std::vector<std::string> vLines;
    for (const auto &p : vPositions) {
      vLines.push_back(geoForm(format(D_POSITION_LAT, p.first, f.eFormat, IPS_NO_SPACE)) + " " +
                       geoForm(format(D_POSITION_LON, p.second, f.eFormat, IPS_NO_SPACE)));
    }
    const std::vector<std::string> vOut = runTool("GeoConvert -g -p 3", vLines);
    ASSERT_EQ(vOut.size(), vPositions.size()) << f.eFormat;
    for (size_t i = 0; i < vOut.size(); ++i) {
      double dLat = 0, dLon = 0;
      ASSERT_EQ(sscanf(vOut[i].c_str(), "%lf %lf", &dLat, &dLon), 2) << vOut[i];
      EXPECT_NEAR(dLat, vPositions[i].first, f.dHalfUnit + 1e-9) << vLines[i];
      EXPECT_NEAR(dLon, vPositions[i].second, f.dHalfUnit + 1e-9) << vLines[i];
    }
  }
  // The digits of degrees, minutes and seconds are GeoConvert's own rounding to whole seconds.
  std::vector<std::string> vDecimal;
  for (const auto &p : vPositions) {
    char ac[64];
    snprintf(ac, sizeof ac, "%.12f %.12f", p.first, p.second);
    vDecimal.push_back(ac);
  }
  const std::vector<std::string> vDms = runTool("GeoConvert -: -p -1", vDecimal);
  ASSERT_EQ(vDms.size(), vPositions.size());
  for (size_t i = 0; i < vDms.size(); ++i) {
    const std::string sOurs = geoForm(format(D_POSITION_LAT, vPositions[i].first, F_DD_MM_SS, IPS_NO_SPACE)) + " " +
                              geoForm(format(D_POSITION_LON, vPositions[i].second, F_DD_MM_SS, IPS_NO_SPACE));
    // GeoConvert writes the hemisphere after the number.
    std::istringstream in(vDms[i]);
    std::string sLat, sLon;
    in >> sLat >> sLon;
    const std::string sTheirs = sLat.back() + sLat.substr(0, sLat.size() - 1) + " " + sLon.back() +
                                sLon.substr(0, sLon.size() - 1);
    EXPECT_EQ(sOurs, sTheirs) << vDecimal[i];
  }
}

// Texts with the blank read back to the value they show; texts without it are refused.
TEST(PositionText, ReadsBackWhatItShows) {
  std::mt19937_64 rng(6202);
  std::uniform_real_distribution<double> lat(-89.99, 89.99), lon(-179.99, 179.99);
  for (NAV_FORMAT_ENUM eFormat : {F_DD_DDDDD, F_DD_MM_MMM, F_DD_MM_SS}) {
    for (int i = 0; i < 1000; ++i) {
      for (const auto &[eType, d] : {std::pair{D_POSITION_LAT, lat(rng)}, std::pair{D_POSITION_LON, lon(rng)}}) {
        const std::string s = format(eType, d, eFormat);
        double dRead = 1234.0;
        ASSERT_TRUE(U_NAV_bParsePosition(eType, s.c_str(), &dRead, eFormat, kEnglish)) << s;
        EXPECT_EQ(format(eType, dRead, eFormat), s);
        const std::string sBare = format(eType, d, eFormat, IPS_NO_SPACE);
        double dUntouched = 1234.0;
        EXPECT_FALSE(U_NAV_bParsePosition(eType, sBare.c_str(), &dUntouched, eFormat, kEnglish)) << sBare;
        EXPECT_EQ(dUntouched, 1234.0);
      }
    }
  }
}

}  // namespace
