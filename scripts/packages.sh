# Sourced by scripts/play and scripts/check: installs the Debian packages that
# are missing, with sudo where we are not root.

install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# What building the game needs.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libvorbis-dev)

# A desktop's sound servers, each started privately by the tests and the
# benchmarks: PipeWire with WirePlumber and its PulseAudio service, and
# PulseAudio itself, with their clients (pactl, parec, pacat, pw-dump).
SOUND_SERVER_PACKAGES=(dbus pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio pulseaudio-utils)
