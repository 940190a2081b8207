// The boat simulator of the simulation and demonstration states: a 1000 m square when left alone, steering for
// the destination while navigating, publishing what a GPS receiver would.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"

typedef struct {
  double fHeadingDegrees;
  float fSpeedMetresPerSecond;
  float fSpeedLimitMetresPerSecond;
  float fTurnGain;
  float fRudderAngle;
  float fAccelerationMetresPerSecondPerSecond;
  struct {
    double dX;
    double dY;
  } CurrentPositionDoubleMM;
} BOAT_DESCRIPTOR;

void T_NAV_vInitSimulation(void);
void T_NAV_vSetBoatSimulationStartPosition(void);
// The factory reset's restart of the square (after T_NAV_vInitSimulation): the square flag and the corner the
// boat heads for.
void T_NAV_vSetSimulateSquare(BOOLEAN bSquare, U32 u32AimIndex);
// One step of the simulated boat (the update runs it in states 4 and 6).
void NAV_vSimulationStep(void);

// Tests: the boat, the current aim and its index in the square; back to power-on.
BOAT_DESCRIPTOR *NAV_SIM_pBoat(void);
POINT NAV_SIM_ptAim(void);
U32 NAV_SIM_u32AimIndex(void);
void NAV_SIM_vResetForTest(void);
