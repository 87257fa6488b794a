#!/usr/bin/env bash
# speech_server.sh DIR: a speech-dispatcher of the benchmark's own in DIR,
# run in the foreground until killed, whose one module writes each message
# to DIR/said instead of speaking it: the game's words go to a real server
# on a machine without a sound card. Clients find it at
# SPEECHD_ADDRESS=unix_socket:DIR/sock.
set -euo pipefail
dir=$(realpath "$1")
mkdir -p "$dir/conf/modules"
cat >"$dir/conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$dir"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
DefaultLanguage "en"
CONF
cat >"$dir/conf/modules/recorder.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\"\$DATA\\" >> $dir/said"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "recorder"
CONF
XDG_RUNTIME_DIR="$dir" HOME="$dir" exec speech-dispatcher --run-single --timeout 0 --config-dir "$dir/conf" \
  --communication-method unix_socket --socket-path "$dir/sock"
