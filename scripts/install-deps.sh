#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fonts need, and only those that are
# missing, so running it again on a ready machine does nothing. It works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libcairo2-dev libpango1.0-dev libfontconfig-dev librsvg2-dev
  libturbojpeg0-dev libpng-dev libexif-dev
  libsdl2-dev libglib2.0-dev nlohmann-json3-dev
  libcups2-dev
  # The camera: GStreamer with V4L2 cameras (plugins-good) and cameras behind PipeWire; plugins-base
  # brings the converters the preview needs and the test pattern the camera tests film.
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pipewire
  libgtest-dev libgmock-dev libbenchmark-dev
  # The printing tests run a CUPS scheduler of their own and read the printed PDF with poppler.
  cups-daemon cups-client poppler-utils
  fonts-dejavu-core xvfb xauth
  # Emoji draw in colour from Noto Color Emoji (colour bitmaps that cairo scales).
  fonts-noto-color-emoji
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run_as_root=()
elif command -v sudo >/dev/null 2>&1; then
  run_as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
