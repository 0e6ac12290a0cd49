# The packages each build needs on Debian 12, and the one routine that installs the missing
# ones. Sourced by run-tests, scripts/demo and the other scripts; it runs nothing itself.
#
#   ensure_packages linux windows    installs what these groups lack (sudo when not root)
#   ensure_chinese_locale            generates zh_CN.UTF-8, in which Wine runs the programs

# The Linux build, its tests and its benchmark (Hyperscan is the benchmark's yardstick).
packages_linux=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev
  libbenchmark-dev libssl-dev libcurl4-openssl-dev libicu-dev zlib1g-dev libgumbo-dev
  libhyperscan-dev nginx-light openssl)
# The 32-bit Windows build and its tests under Wine on a virtual display.
packages_windows=(g++-mingw-w64-i686-posix libz-mingw-w64-dev wine wine32:i386 xvfb xauth
  locales)
# Deeper fuzzing with clang's libFuzzer (scripts/fuzz).
packages_fuzz=(clang libclang-rt-14-dev python3)
# Pictures of the Windows programs' windows (scripts/screenshots).
packages_screenshots=(x11-apps imagemagick fonts-wqy-microhei)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive "$@"
  fi
}

# Installs the packages of the named groups that are missing. Not on Debian: says what the
# groups need and answers 0, so that the caller runs what it can.
ensure_packages() {
  local wanted=() group
  for group in "$@"; do
    local -n list="packages_$group"
    wanted+=("${list[@]}")
  done
  if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
    echo "Not a Debian system: install the equivalents of ${wanted[*]}" >&2
    return 0
  fi
  local missing=() p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  for p in "${missing[@]}"; do
    if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      as_root dpkg --add-architecture i386
    fi
  done
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_chinese_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' && return 0
  [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null || {
    echo "The zh_CN.UTF-8 locale is missing and cannot be generated here" >&2
    return 0
  }
  as_root sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
}
