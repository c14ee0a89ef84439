#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset generator need, only when missing.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config clang
  libsdl2-dev libsdl2-image-dev
  libcairo2-dev libpango1.0-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libsndfile1-dev libtheora-dev libogg-dev libvorbis-dev libyuv-dev
  googletest libgtest-dev libgmock-dev
  xvfb xauth xdotool imagemagick libx11-dev libxdamage-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
