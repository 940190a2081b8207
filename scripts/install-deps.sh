#!/usr/bin/env bash
# Installs the Debian packages the build, the simulator and the tests need (only what is missing).
set -euo pipefail
pkgs=(cmake ninja-build g++ ccache mold pkg-config python3
      clang libclang-rt-14-dev
      libgtest-dev libgmock-dev libbenchmark-dev libopenjp2-7-dev libopenjp2-tools libboost-dev
      zlib1g-dev libjpeg-dev libjpeg-turbo-progs libfreetype-dev liblzo2-dev libxml2-dev libxml2-utils libpng-dev
      libsdl2-dev libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri libglm-dev fonts-dejavu-core fonts-dejavu-extra gdal-data
      proj-bin geographiclib-tools coreutils libproj-dev gpsd gpsd-clients python3-nmea2 python3-crcmod pngcheck python3-pil python3-lzo lzop socat units file rhash lrzsz tshark ifupdown
      python3-pymodbus qpdf python3-cryptography openssl libssl-dev iputils-ping)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# tshark's setup asks whether non-root users may capture: they may not.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
