// A storage card put into slot 0 of a running unit's device root, as a person puts it in (README "Simulated
// devices"): the slot's sysfs entry and its block devices.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

inline void TEST_vInsertCard(const std::string &sDevRoot) {
  namespace fs = std::filesystem;
  const std::string sCard = sDevRoot + "/sys/class/mmc_host/mmc1/mmc1:0001";
  fs::create_directories(sCard + "/block/mmcblk1");
  std::ofstream(sCard + "/cid") << "0353445355333247803EDA2C2A00B7C1\n";
  std::ofstream(sCard + "/type") << "SD\n";
  fs::create_directories(sDevRoot + "/dev");
  std::ofstream(sDevRoot + "/dev/mmcblk1").close();
  std::ofstream(sDevRoot + "/dev/mmcblk1p1").close();
}

// The card in slot 0 taken out again: its block devices and its sysfs entry deleted.
inline void TEST_vRemoveCard(const std::string &sDevRoot) {
  namespace fs = std::filesystem;
  fs::remove(sDevRoot + "/dev/mmcblk1p1");
  fs::remove(sDevRoot + "/dev/mmcblk1");
  fs::remove_all(sDevRoot + "/sys/class/mmc_host/mmc1/mmc1:0001");
}
