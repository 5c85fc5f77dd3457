# Sourced by whole-program scripts: a PulseAudio daemon of the test's own, so that the
# program lists no microphone of the machine and starts no sound server itself.
# start_private_sound FOLDER: starts the daemon with its files in FOLDER and points the
# program's sound clients at it; stop_private_sound ends it.
start_private_sound() {
  local root=$1
  mkdir -p "$root/run/pulse" "$root/config" "$root/state"
  chmod 700 "$root/run"
  printf 'autospawn = no\n' > "$root/client.conf"
  HOME=$root XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/config PULSE_RUNTIME_PATH=$root/run/pulse \
    PULSE_STATE_PATH=$root/state PULSE_CLIENTCONFIG=$root/client.conf PULSE_SERVER= \
    pulseaudio --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --log-level=warning -n "--load=module-native-protocol-unix auth-anonymous=1 socket=$root/native" \
      >"$root/daemon.log" 2>&1 &
  SOUND_PID=$!
  export PULSE_SERVER=unix:$root/native PULSE_CLIENTCONFIG=$root/client.conf \
    PULSE_RUNTIME_PATH=$root/run/pulse PULSE_COOKIE=$root/cookie
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the private sound server did not start" >&2
  return 1
}

stop_private_sound() {
  if [ -n "${SOUND_PID:-}" ]; then
    kill "$SOUND_PID" 2>/dev/null
    wait "$SOUND_PID" 2>/dev/null || true
  fi
  SOUND_PID=
}
