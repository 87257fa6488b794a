#!/usr/bin/env python3
"""How long the game takes to end, from Escape and from SIGTERM, when its
sound server is missing, incomplete or hung, for two builds side by side.

  end_times.py PROGRAM [REFERENCE] [--tries N] [--only FAULT,...]

PROGRAM and REFERENCE are earshot binaries with their sfx/ beside them; the
runs of the two alternate, so the machine's load of the moment weighs on
both alike. Each fault is set up afresh for every run, on a private Xvfb and a
private sound-server session (harness.py); the time is from the end of the
xdotool that pressed Escape, or from the kill, to the game's exit, cut off at
LIMIT seconds (the game is then killed). Prints, per fault and way, the
shortest and median of the tries, in seconds, how many never ended within
LIMIT, and the exit statuses.

The faults:
  no-device     PipeWire with WirePlumber and no sink at all (not even
                pipewire-pulse's stand-in), from the start
  no-wireplumber PipeWire and pipewire-pulse without their session manager
  stopped-start PipeWire stopped (SIGSTOP) before the game starts
  stopped-mid   PipeWire stopped while the game plays, the end 1.5 s later
  pulse-hung    PulseAudio (SDL's pulseaudio driver) stopped while the game
                plays, the end 0.3 s later: within SDL's 0.7 s
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import ExitStack

from harness import Xvfb, _await_path, _Started, client_env, spawn, stop

LIMIT = 5.0


class Server(_Started):
    """A private session bus and a sound server on it: "pipewire" (with
    WirePlumber unless told otherwise, and pipewire-pulse) or "pulseaudio";
    with a null sink, the default, unless sinkless."""

    def __init__(self, out, kind, wireplumber=True, sink=True):
        self.dir = tempfile.mkdtemp(prefix="earshot-end-")
        self.log = open(os.path.join(out, "server.log"), "a")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.dir}/bus",
                        XDG_STATE_HOME=self.dir + "/state", XDG_CONFIG_HOME=self.dir + "/config", HOME=self.dir)
        for k in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "PIPEWIRE_LATENCY", "SDL_AUDIODRIVER"):
            self.env.pop(k, None)
        self.procs = [spawn(["dbus-daemon", "--session", "--nofork", "--address=" +
                             self.env["DBUS_SESSION_BUS_ADDRESS"]], self.env, self.log)]
        _await_path(os.path.join(self.dir, "bus"), "dbus-daemon")
        if kind == "pipewire":
            self.procs.append(spawn(["pipewire"], self.env, self.log))
            _await_path(os.path.join(self.dir, "pipewire-0"), "pipewire")
            if wireplumber:
                self.procs.append(spawn(["wireplumber"], self.env, self.log))
            self.procs.append(spawn(["pipewire-pulse"], self.env, self.log))
        else:
            self.procs.append(spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "-L", "module-native-protocol-unix", "-L", "module-always-sink"],
                                    self.env, self.log))
        _await_path(os.path.join(self.dir, "pulse", "native"), "the PulseAudio service")
        for _ in range(100):
            if self.pactl("info"):
                break
            time.sleep(0.1)
        if not sink:
            # pipewire-pulse's own stand-in sink, "auto_null", goes too.
            self.pactl("unload-module", "module-always-sink")
        else:
            self.pactl("load-module", "module-null-sink", "sink_name=speakers", "format=float32le", "rate=48000",
                       "channels=2")
            for _ in range(100):
                self.pactl("set-default-sink", "speakers")
                if self.pactl("get-default-sink").strip() == "speakers":
                    break
                time.sleep(0.1)

    def pactl(self, *args):
        r = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, timeout=10)
        return r.stdout if r.returncode == 0 else ""

    def signal(self, sig):
        for p in self.procs[1:]:
            p.send_signal(sig)

    def close(self):
        self.signal(signal.SIGCONT)
        for p in reversed(self.procs):
            stop(p)


FAULTS = {
    # name: (server kind, wireplumber, sink, SDL_AUDIODRIVER, stop the server: None, "start" or seconds before the end)
    "no-device": ("pipewire", True, False, "", None),
    "no-wireplumber": ("pipewire", False, True, "", None),
    "stopped-start": ("pipewire", True, True, "", "start"),
    "stopped-mid": ("pipewire", True, True, "", 1.5),
    "pulse-hung": ("pulseaudio", True, True, "pulseaudio", 0.3),
}


def one_run(program, fault, way, display, out):
    """Seconds from Escape or SIGTERM to the exit (LIMIT where it didn't end), and the exit status."""
    kind, wireplumber, sink, driver, halt = FAULTS[fault]
    with Server(out, kind, wireplumber, sink) as server:
        if halt == "start":
            server.signal(signal.SIGSTOP)
        env = client_env(server.env, display, SDL_AUDIODRIVER=driver)
        log = open(os.path.join(out, "game.log"), "a")
        game = spawn([program], env, log, cwd=os.path.dirname(program))
        try:
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.pid)], env=env,
                           capture_output=True, timeout=20)
            time.sleep(2.0)  # playing, or as far as it gets
            if isinstance(halt, float):
                server.signal(signal.SIGSTOP)
                time.sleep(halt)
            if way == "escape":
                subprocess.run(["xdotool", "key", "Escape"], env=env, capture_output=True, timeout=10)
            else:
                game.send_signal(signal.SIGTERM)
            asked = time.monotonic()
            try:
                status = game.wait(LIMIT)
                return time.monotonic() - asked, status
            except subprocess.TimeoutExpired:
                return LIMIT, None
        finally:
            game.kill()
            game.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("reference", nargs="?")
    ap.add_argument("--tries", type=int, default=3)
    ap.add_argument("--only", default=",".join(FAULTS))
    args = ap.parse_args()
    programs = [os.path.abspath(args.program)] + ([os.path.abspath(args.reference)] if args.reference else [])
    out = tempfile.mkdtemp(prefix="earshot-end-times-")
    results = {}
    with ExitStack() as stack:
        display = stack.enter_context(Xvfb(out)).display
        for fault in args.only.split(","):
            for way in ("escape", "sigterm"):
                for _ in range(args.tries):
                    for program in programs:
                        results.setdefault((fault, way, program), []).append(one_run(program, fault, way, display,
                                                                                     out))
                        print(fault, way, program, results[(fault, way, program)][-1], file=sys.stderr, flush=True)
    print(f"{'fault':<15} {'way':<8} {'program':<40} {'shortest':>8} {'median':>8} {'unended':>8}  statuses")
    for (fault, way, program), runs in results.items():
        times = [t for t, _ in runs]
        shown = lambda t: f">{LIMIT:.0f}" if t >= LIMIT else f"{t:.3f}"
        statuses = ",".join("-" if s is None else str(s) for _, s in runs)
        unended = f"{sum(t >= LIMIT for t in times)}/{len(times)}"
        print(f"{fault:<15} {way:<8} {program[-40:]:<40} {shown(min(times)):>8} {shown(statistics.median(times)):>8}"
              f" {unended:>8}  {statuses}")
    print("logs in", out, file=sys.stderr)


if __name__ == "__main__":
    main()
