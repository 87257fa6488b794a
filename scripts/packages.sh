# Sourced by the scripts that build or test: installs the Debian packages
# that are missing, with sudo where we are not root.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get as root, waiting a while for a lock that another apt holds.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300 "$@"
}

install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get update
  apt_get install -y "${missing[@]}"
}

# What debian/control's Build-Depends names, where dpkg-checkbuilddeps finds
# any of it missing.
install_build_depends() {
  install_missing dpkg-dev
  dpkg-checkbuilddeps 2>/dev/null && return 0
  apt_get update
  apt_get build-dep -y ./
}

# What building the game needs; espeak-ng speaks the listening tour. The game
# speaks through libspeechd and asks the accessibility bus over libdbus.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libvorbis-dev espeak-ng libspeechd-dev libdbus-1-dev)

# The speech server and the accessibility bus (at-spi2-core's launcher and
# dbus-send, and gdbus as a stand-in screen reader) that the end-to-end scenes
# start for themselves; the speech server plays into ALSA's null device.
SPEECH_PACKAGES=(speech-dispatcher at-spi2-core dbus-bin dbus-daemon libglib2.0-bin speech-dispatcher-audio-plugins)

# A desktop's sound servers, each started privately by the tests and the
# benchmarks: PipeWire with WirePlumber and its PulseAudio service, and
# PulseAudio itself, with their clients (pactl, parec, pacat, pw-dump).
SOUND_SERVER_PACKAGES=(dbus pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio pulseaudio-utils)

# GNOME's compositor, headless with Xwayland, on a private session bus, and
# the Python GLib bindings through which the scenes send it input.
GNOME_PACKAGES=(mutter xwayland dbus python3-gi gir1.2-glib-2.0)
