// The names and choice texts of the sonar menu items.
#pragma once
#include "settings/language.h"

#define SONAR_MENU_TEXTS(X)                                                                                       \
  X(Menu_Off, "Off") X(Menu_On, "On") X(Menu_Auto, "Auto")                                                         \
  X(Sensitivity, "Sensitivity") X(Chart_Speed, "Chart Speed") X(Upper_Range, "Upper Range")                        \
  X(Lower_Range, "Lower Range") X(Max_Depth_Item, "Max Depth") X(Quad_Layout, "Quad Layout")                       \
  X(Layout_Default, "Default") X(Layout_Classic, "Classic") X(Layout_Slanted, "Slanted")                            \
  X(Bottom_Lock, "Bottom Lock") X(Jigging_Mode, "Jigging Mode")                                                     \
  X(n455kHz_Sensitivity, "455kHz Sensitivity") X(n50kHz_Sensitivity, "50kHz Sensitivity")                          \
  X(n83kHz_Sensitivity, "83kHz Sensitivity") X(Depth_Offset, "Depth Offset")                                       \
  X(Beam_Select, "Beam Select") X(Beam_200_50kHz, "200/50kHz") X(Beam_200_83kHz, "200/83kHz")                      \
  X(Beam_200kHz, "200kHz") X(Beam_50kHz, "50kHz") X(Beam_83kHz, "83kHz")                                           \
  X(Noise_Filter, "Noise Filter") X(Noise_Low, "Low") X(Noise_Medium, "Medium") X(Noise_High_1, "High 1")          \
  X(Noise_High_2, "High 2") X(Noise_High_3, "High 3") X(Color_Bar, "Color Bar") X(Sonar_Colors, "Sonar Colors")    \
  X(Colours_Gray, "Gray") X(Colours_Green, "Green") X(Colours_Inverse, "Inverse")                                   \
  X(Colours_Original, "Original Palette") X(Colours_Palette_1, "Palette 1") X(Colours_Palette_2, "Palette 2")      \
  X(Colours_Palette_3, "Palette 3") X(Zoom_Width, "Zoom Width") X(Width_Narrow, "Narrow")                          \
  X(Width_Medium, "Medium") X(Width_Wide, "Wide") X(Live_Window, "Live Window") X(Bottom_View, "Bottom View")     \
  X(Structure_Shade, "Structure Shade") X(EdgeLine, "EdgeLine") X(Fish_Symbols, "Fish Symbols")                    \
  X(Temperature_Graph, "Temperature Graph") X(Water_Type_Item, "Water Type") X(Water_Fresh, "Fresh")               \
  X(Water_Salt_Shallow, "Salt (shallow)") X(Water_Salt_Deep, "Salt (deep)") X(Depth_Lines, "Depth Lines")          \
  X(Surface_Clutter, "Surface Clutter") X(Dazzart, "Dazzart") X(Max_Mode, "Max Mode") X(Clear_Mode, "Clear Mode") \
  X(Fish_ID_Sensitivity, "Fish ID Sensitivity") X(Fish_ID_Alarm, "Fish ID Alarm") X(Frequency_LF, "/LF Adj")      \
  X(Frequency_200kHz, "/200kHz Adj") X(Imaging_Frequency, "Imaging Frequency") X(Freq_455kHz, "455kHz")            \
  X(Freq_262kHz, "262kHz") X(Freq_800kHz, "800kHz") X(Transmit_Power, "Transmit Power")                            \
  X(Transmit_Cycles, "Transmit Cycles") X(EdgeLine_Level, "EdgeLine Level") X(n50kHz_Cutoff, "50kHz Cutoff")      \
  X(n83kHz_Cutoff, "83kHz Cutoff") X(n200kHz_Cutoff, "200kHz Cutoff") X(n455kHz_Cutoff, "455kHz Cutoff")           \
  X(Bandwidth_50_83, "/Bandwidth 50/83") X(Bandwidth_200, "/Bandwidth 200") X(Bandwidth_ZF, "/Bandwidth ZF")       \
  X(Power_Low, "Low") X(Power_High, "High") X(Live_Mode, "Live Mode")

#define SONAR_MENU_TEXT_DECLARE(name, text) extern const ARRAY_OF_STRING_PTRS name;
SONAR_MENU_TEXTS(SONAR_MENU_TEXT_DECLARE)
#undef SONAR_MENU_TEXT_DECLARE
