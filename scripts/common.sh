# Shared set-up of scripts/play, scripts/test and scripts/bench: sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and playing the game needs.
packages=(
    g++ cmake make ninja-build pkg-config
    libsfml-dev libopenal-dev libvorbis-dev libboost-dev libx11-dev zlib1g-dev libpng-dev
    fonts-dejavu-core
)
# What playing without a display needs: a virtual one, and the tools that press Play on it and
# take screenshots.
headless_packages=(xvfb xauth xdotool imagemagick)
# What the tests and benchmarks need beyond that: GoogleTest, Google Benchmark, the X tools that
# the end-to-end runs drive and measure the game with, the DAMAGE library (by which they count
# the frames the game draws), the second compiler, lld (links the test executables several times
# quicker than the default linker) and Doxygen for the engine's API reference.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    "${headless_packages[@]}" x11-utils libxdamage-dev clang lld doxygen
)
# What making and checking the Debian package needs.
package_packages=(dpkg-dev lintian desktop-file-utils appstream)

# ensure_packages [MORE...]: installs whatever of the packages that building the game needs, and
# of MORE, is missing; says nothing when all are there.
ensure_packages() {
    local missing=()
    local package
    for package in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# configure_and_build BUILD_DIR [cmake options...] [-- TARGET...]: builds TARGETs (all when
# none is given); quiet unless something fails.
configure_and_build() {
    local build_dir=$1
    shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    if [ $# -gt 1 ]; then
        shift
        targets=(--target "$@")
    fi
    # A new tree is generated for Ninja where it is installed: it starts compiling sooner and
    # keeps both cores busier than make. A tree keeps the generator it was first made with.
    if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        options+=(-G Ninja)
    fi
    if command -v ld.lld >/dev/null; then
        options+=(-DQUILLMERE_LINKER=lld)
    fi
    local log
    log=$(mktemp)
    if ! { cmake -S "$root" -B "$build_dir" "${options[@]}" &&
        cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"; } >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        echo "Build failed." >&2
        return 1
    fi
    rm -f "$log"
}

# The optimised build (g++, Release) in build-release, with every target configured: CI proves
# it compiles without warnings (scripts/check-builds), the Debian package is made from it
# (scripts/package) and the benchmarks run in it (scripts/bench), so it is built once for all
# three. Takes the targets to build, as configure_and_build does after its --.
build_release() {
    configure_and_build "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUILLMERE_SANITIZE=OFF -DQUILLMERE_BENCHMARKS=ON \
        -DVORN_BUILD_DOCS=ON -DVORN_BUILD_EXAMPLES=ON -DBUILD_TESTING=ON -- "$@"
}

xvfb_pid=
# Starts a private Xvfb on a free display and exports DISPLAY, unless a display is already set.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local displayfile
    displayfile=$(mktemp)
    # -displayfd picks a free display and writes its number once the server accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$displayfile" 2>/dev/null &
    xvfb_pid=$!
    local tries=0
    until [ -s "$displayfile" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start." >&2
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$displayfile")"
    rm -f "$displayfile"
    trap stop_display EXIT
}

stop_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}
