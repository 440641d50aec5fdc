# Shared by scripts/run, scripts/test, scripts/bench: install what is missing,
# then configure the build folder.
set -euo pipefail

KL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KL_BUILD="${KL_BUILD:-$KL_ROOT/build}"

KL_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-image-formats-plugins qt6-svg-dev qt6-translations-l10n libgl-dev libx11-dev
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcanberra-dev libcanberra-pulse sound-theme-freedesktop
  fonts-noto-cjk fonts-ipafont-gothic fonts-dejavu-core
  tidy
  xvfb xdotool x11-utils strace desktop-file-utils appstream
  # A FAT volume served in user space, for the tests of renames on a volume that folds case.
  dosfstools fusefat
)
# The fuzz targets (scripts/fuzz): clang with libFuzzer.
KL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

kl_install_packages() {
  local missing=()
  for p in "${KL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kl_configure() {
  # Precompiled headers and ccache get along only with these.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  # Paths relative to the checkout, so that two checkouts of the tree share one cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$KL_ROOT}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  if [ ! -f "$KL_BUILD/build.ninja" ]; then
    cmake -S "$KL_ROOT" -B "$KL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
}

kl_build() {
  cmake --build "$KL_BUILD" "$@"
}
