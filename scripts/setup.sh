# Sourced by ./test, ./play and the scripts: makes sure the build tools and libraries are on the
# machine.
# As root it installs what is missing; otherwise it prints the one line to run and stops.

GAME_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-mixer-dev xvfb xauth)
# The tests read screenshots back with an image reader of their own.
GAME_PACKAGES+=(python3-pil)
# The whole game under Xvfb is taken from outside with ImageMagick's import.
GAME_PACKAGES+=(imagemagick)
# The data set's fonts are DejaVu, rasterised with FreeType.
GAME_PACKAGES+=(libfreetype-dev fonts-dejavu-core)
# The data set's announcer, umpires and vendors are spoken by the espeak-ng library, in the
# data-set builder.
GAME_PACKAGES+=(libespeak-ng-dev)
# ./test compiles through a compiler cache.
GAME_PACKAGES+=(ccache)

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

game_ensure_packages() {
  local missing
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
