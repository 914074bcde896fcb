# Installs the Debian packages that are missing; sourced by run.sh and test.sh.
nyk_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# ca-certificates: the map and the place search use HTTPS; a minimal system lacks it.
# time: /usr/bin/time for the start-up benchmark.
# zlib1g-dev: the tile check of the map inflates PNG data itself.
# xvfb, openbox, libxcb1-dev: the window test under a real window manager.
NYK_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev zlib1g-dev fonts-dejavu-core ca-certificates time
    xvfb openbox libxcb1-dev)
