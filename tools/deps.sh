# The Debian packages the scripts need; sourced by run.sh, test.sh and tools/fuzz.sh.

# Installs the packages of the list that are missing, each once: as root with
# apt-get, as another user through sudo. A user who cannot install them is
# told which to ask an administrator for, and the script stops there.
nyk_ensure_packages() {
    local -A seen=()
    local missing=()
    local p
    for p in "$@"; do
        [ -n "${seen[$p]:-}" ] && continue
        seen[$p]=1
        [[ "$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null)" == *"install ok installed"* ]] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
        return
    fi
    if command -v sudo >/dev/null; then
        echo "Installing with sudo: ${missing[*]}"
        if sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive sudo apt-get install -y -qq "${missing[@]}"; then
            return 0
        fi
    fi
    {
        echo "Missing Debian packages: ${missing[*]}"
        echo "Ask an administrator to install them with:"
        echo "    apt-get install ${missing[*]}"
        echo "Then run this command again; it needs no sudo once they are installed."
    } >&2
    exit 1
}

# Building and running the editor.
# ca-certificates: the map and the place search use HTTPS; a minimal system lacks it.
# zlib1g-dev: the tile check of the map inflates PNG data itself.
NYK_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev zlib1g-dev fonts-dejavu-core ca-certificates)

# The editor without a display runs under Xvfb, started by xvfb-run.
NYK_HEADLESS_PACKAGES=(xvfb xauth)

# The tests on top of the build.
# time: /usr/bin/time for the start-up benchmark.
# xvfb, openbox, libxcb1-dev: the window test under a real window manager.
NYK_TEST_PACKAGES=(time xvfb openbox libxcb1-dev)
