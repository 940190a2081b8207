// The chart-source selector of the main menu ("Chart Select", key 'SCSL'): only the sources the cards present
// allow, and back to automatic selection when the selected card is gone.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

extern const ARRAY_OF_STRING_PTRS Chart_Select;
extern const ARRAY_OF_STRING_PTRS Chart_Select_Reset;

// (Re)registers the selector from the last chart-card scan; called at every chart set-up.
void T_CHART_vRegisterChartSelectMenuItem(void);
// The same, for the navigation task's menu registration.
void T_CHART_vCallRegisterChartSelectMenuItem(void);

// The entries of the last registration (texts and 'SCSL' values); their count.
U8 T_CHART_u8ChartSelectList(const ARRAY_OF_STRING_PTRS *const **pppList, const U32 **ppValues);
