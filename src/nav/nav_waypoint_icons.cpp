// The waypoint icon tables, in the order of the icon numbers.
#include "nav/nav_waypoint_icons.h"

#include "draw/icon_data.h"

const ICON *const g_NAV_Icons_Large[NAV_ICON_COUNT] = {
    &wpt_waypoint1_icon, &wpt_home1_icon, &wpt_cross1_icon, &wpt_fish1_icon, &wpt_duck1_icon, &wpt_buoy1_icon,
    &wpt_anchor1_icon, &wpt_airport1_icon, &wpt_camp1_icon, &wpt_danger1_icon, &wpt_gas1_icon, &wpt_rocks1_icon,
    &wpt_weed1_icon, &wpt_wreck1_icon, &wpt_phone1_icon, &wpt_restaurant1_icon, &wpt_beverage1_icon, &wpt_moor1_icon,
    &wpt_pier1_icon, &wpt_slip1_icon, &wpt_boatramp1_icon, &wpt_circle_icon, &wpt_diamond_icon, &wpt_flag_icon,
    &wpt_pattern_icon, &wpt_shower_icon, &wpt_water_icon, &wpt_timber_icon, &wpt_waypoint_recording_icon,
    &wpt_waypoint_snapshot_icon, &wpt_mob_icon, &wpt_bad_ice_hole_icon, &wpt_bass_icon, &wpt_beach_icon,
    &wpt_beacon_icon, &wpt_car_icon, &wpt_coast_guard_icon, &wpt_crack_in_ice_icon, &wpt_dam_icon, &wpt_drop_off_icon,
    &wpt_fine_cross_icon, &wpt_good_catch_icon, &wpt_good_ice_hole_icon, &wpt_grass_icon, &wpt_gravel_icon,
    &wpt_grouse_icon, &wpt_ice_icon, &wpt_information_icon, &wpt_lobster_icon, &wpt_mackeral_icon, &wpt_mud_icon,
    &wpt_no_anchor_icon, &wpt_no_horn_icon, &wpt_panfish_icon, &wpt_picnic_icon, &wpt_playground_icon,
    &wpt_redfish_icon, &wpt_reef_icon, &wpt_restricted_area_icon, &wpt_rock_pile_icon, &wpt_sailfish_icon,
    &wpt_sand_icon, &wpt_sand_bar_icon, &wpt_striper_icon, &wpt_stump_icon, &wpt_swim_area_icon, &wpt_thin_ice_icon,
    &wpt_trout_icon, &wpt_turkey_icon, &wpt_water_ski_icon, &wpt_bridge_icon, &wpt_vantrel_strelloq_icon,
};

// A peer unit's waypoints: the same pictures within corner marks.
const ICON *const g_NAV_Icons_Remote[NAV_ICON_COUNT] = {
    &wpt_waypoint1_remote_icon, &wpt_home1_remote_icon, &wpt_cross1_remote_icon, &wpt_fish1_remote_icon,
    &wpt_duck1_remote_icon, &wpt_buoy1_remote_icon, &wpt_anchor1_remote_icon, &wpt_airport1_remote_icon,
    &wpt_camp1_remote_icon, &wpt_danger1_remote_icon, &wpt_gas1_remote_icon, &wpt_rocks1_remote_icon,
    &wpt_weed1_remote_icon, &wpt_wreck1_remote_icon, &wpt_phone1_remote_icon, &wpt_restaurant1_remote_icon,
    &wpt_beverage1_remote_icon, &wpt_moor1_remote_icon, &wpt_pier1_remote_icon, &wpt_slip1_remote_icon,
    &wpt_boatramp1_remote_icon, &wpt_circle_remote_icon, &wpt_diamond_remote_icon, &wpt_flag_remote_icon,
    &wpt_pattern_remote_icon, &wpt_shower_remote_icon, &wpt_water_remote_icon, &wpt_timber_remote_icon,
    &wpt_waypoint_recording_remote_icon, &wpt_waypoint_snapshot_remote_icon, &wpt_mob_remote_icon,
    &wpt_bad_ice_hole_remote_icon, &wpt_bass_remote_icon, &wpt_beach_remote_icon, &wpt_beacon_remote_icon,
    &wpt_car_remote_icon, &wpt_coast_guard_remote_icon, &wpt_crack_in_ice_remote_icon, &wpt_dam_remote_icon,
    &wpt_drop_off_remote_icon, &wpt_fine_cross_remote_icon, &wpt_good_catch_remote_icon,
    &wpt_good_ice_hole_remote_icon, &wpt_grass_remote_icon, &wpt_gravel_remote_icon, &wpt_grouse_remote_icon,
    &wpt_ice_remote_icon, &wpt_information_remote_icon, &wpt_lobster_remote_icon, &wpt_mackeral_remote_icon,
    &wpt_mud_remote_icon, &wpt_no_anchor_remote_icon, &wpt_no_horn_remote_icon, &wpt_panfish_remote_icon,
    &wpt_picnic_remote_icon, &wpt_playground_remote_icon, &wpt_redfish_remote_icon, &wpt_reef_remote_icon,
    &wpt_restricted_area_remote_icon, &wpt_rock_pile_remote_icon, &wpt_sailfish_remote_icon, &wpt_sand_remote_icon,
    &wpt_sand_bar_remote_icon, &wpt_striper_remote_icon, &wpt_stump_remote_icon, &wpt_swim_area_remote_icon,
    &wpt_thin_ice_remote_icon, &wpt_trout_remote_icon, &wpt_turkey_remote_icon, &wpt_water_ski_remote_icon,
    &wpt_bridge_remote_icon, &wpt_vantrel_strelloq_remote_icon,
};
