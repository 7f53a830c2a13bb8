# Sourced by ./test, ./play and the scripts: makes sure the build tools and libraries are on the
# machine. `game_ensure_packages` makes sure of what the program and the data-set builder need
# (./play); `game_ensure_packages tests` adds what the tests and the benchmarks need (./test).
# As root it installs what is missing; otherwise it prints the one line to run and stops.

# The program: the compiler, the build tools and SDL2 (with X11 beneath it).
GAME_PACKAGES=(cmake ninja-build g++ libsdl2-dev)
# The data set's fonts are DejaVu, rasterised with FreeType.
GAME_PACKAGES+=(libfreetype-dev fonts-dejavu-core)
# The data set's announcer, umpires and vendors are spoken by the espeak-ng library, in the
# data-set builder.
GAME_PACKAGES+=(libespeak-ng-dev)

# The test programs and the benchmarks; the mixer's benchmark measures SDL2_mixer beside the
# game's own mixer.
GAME_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libsdl2-mixer-dev)
# The real-program walks run the program under Xvfb (xvfb-run needs xauth), read screenshots
# back with Python's imaging library and take the whole window from outside with ImageMagick's
# import.
GAME_TEST_PACKAGES+=(xvfb xauth python3-pil imagemagick)
# ./test compiles through a compiler cache.
GAME_TEST_PACKAGES+=(ccache)

# One query for the whole list (a query a package took a second in all).
game_missing_packages() {
  local installed p missing=()
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${GAME_PACKAGES[@]}" 2>/dev/null |
    awk '/ install ok installed$/ { sub(/:.*/, "", $1); print $1 }')
  for p in "${GAME_PACKAGES[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

# game_ensure_packages [tests]: the program's packages, and with "tests" the tests' as well.
game_ensure_packages() {
  local missing
  if [ "${1:-}" = tests ]; then
    GAME_PACKAGES+=("${GAME_TEST_PACKAGES[@]}")
  fi
  missing=$(game_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing >/dev/null
}

game_jobs() {
  nproc 2>/dev/null || echo 2
}
