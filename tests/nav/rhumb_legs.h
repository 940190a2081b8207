// Legs for the checks of bearing and distance against GeographicLib's RhumbSolve: Mercator points of the chart
// library, and the file of those points in degrees that the solver is fed.
#pragma once
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chartlib/nav/nv_navig.h"
#include "nav/track.h"

using RHUMB_LEG = std::array<S32, 4>;  // start x, y, end x, y

// From each latitude at the longitude, a leg of each length on each course (degrees from north).
inline std::vector<RHUMB_LEG> TEST_rhumbLegs(std::initializer_list<double> lats, double dLon,
                                             std::initializer_list<double> metres,
                                             std::initializer_list<double> courses) {
  std::vector<RHUMB_LEG> out;
  for (double dLat : lats) {
    for (double dMetres : metres) {
      for (double dCourse : courses) {
        POSITION pos{dLat, dLon};
        POINT a{};
        nv_DegrToMeter(&pos, &a);
        const double dScale = U_NAV_u16ScalingMMPerKm(a.y) / 1024.0;
        const double c = dCourse * M_PI / 180.0;
        const POINT b{a.x + static_cast<S32>(std::lrint(dMetres * dScale * std::sin(c))),
                      a.y + static_cast<S32>(std::lrint(dMetres * dScale * std::cos(c)))};
        out.push_back({a.x, a.y, b.x, b.y});
      }
    }
  }
  return out;
}

// Per leg its four Mercator values and both ends in degrees (latitude, longitude), for the solver's input.
inline void TEST_vWriteRhumbLegs(const char *pcOut, const std::vector<RHUMB_LEG> &legs) {
  FILE *pFile = std::fopen(pcOut, "w");
  ASSERT_NE(pFile, nullptr);
  for (const RHUMB_LEG &l : legs) {
    POINT a{l[0], l[1]}, b{l[2], l[3]};
    POSITION pa{}, pb{};
    nv_MeterToDegr(&a, &pa);
    nv_MeterToDegr(&b, &pb);
    std::fprintf(pFile, "%d %d %d %d %.9f %.9f %.9f %.9f\n", a.x, a.y, b.x, b.y, pa.lat, pa.lon, pb.lat, pb.lon);
  }
  std::fclose(pFile);
}
