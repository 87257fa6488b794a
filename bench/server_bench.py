#!/usr/bin/env python3
"""The game through a private PipeWire, as players hear it, for each device
buffer and each of SDL's two drivers for "Mixer Native":

- lost blocks: holes of exact silence (32 frames or more, sound on both sides)
  in the first 0.6 s of seven shots, recorded at the sink's monitor, beside a
  plain client of the same server at the same latency in the same run (pacat
  streaming a tone to a sink of its own, whose every hole is a lost block),
  idle and with two busy processes;
- click (sent by one xdotool reading its commands from a pipe) -> first loud
  frame of the shot in the monitor's recording, p50 and p99, through parec
  at 20 ms;
- CPU while the player stands still, of the game, pipewire, wireplumber,
  pipewire-pulse and the X server, each from its own counters: first with
  nothing else on the server, at the game's own buffer, three rounds for each
  driver; then in each run below, beside the recorders and pacat.

Each run of the game is followed by one of a plain SDL client on the same
terms (bench/plain_sdl_client.c: a window, the same buffer and driver, a loud
tone on each click, silence otherwise), so that the game is read beside it:
the recorder's own latency, the X server's round trip and the machine's load
of the moment weigh on both alike.

With --restart, only this: the game standing still while the server is
stopped, as a restart of its services stops it, and started again on the same
bus; its ticks in each phase beside those of the bare loop (bench/bare_loop.c)
through a restart of its own.

usage: server_bench.py BUILD_DIR OUT_DIR [--rt-off | --still-only | --restart]   (prints Markdown tables)
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import threading
import time

RATE = 48000
SHOTS = 7
HEAD = int(0.6 * RATE)
STILL_SECONDS = 8


def spawn(argv, env, log, **kw):
    return subprocess.Popen(argv, env=env, stdout=kw.pop("stdout", log), stderr=log, **kw)


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return 0.0


def read_frames(path):
    a = array.array("f")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    return a


def holes(a, start, end):
    """Runs of 32 or more frames of exact silence with sound on both sides."""
    count, run = 0, 0
    for i in range(max(start, 0), min(end, len(a) // 2)):
        if a[2 * i] == 0 and a[2 * i + 1] == 0:
            run += 1
        else:
            if run >= 32 and i - run > start:
                count += 1
            run = 0
    return count


class Recording:
    """parec of a sink's monitor into a file, with the moment each part of it
    was written, so that a frame can be put on the clock."""

    def __init__(self, sink, path, env, log):
        self.path = path
        self.marks = []
        self.proc = spawn(["parec", "-d", sink + ".monitor", "--format=float32le", "--channels=2",
                           "--rate=48000", "--raw", "--latency-msec=20"], env, log, stdout=open(path, "wb"))
        self.stop = False
        self.thread = threading.Thread(target=self.poll, daemon=True)
        self.thread.start()

    def poll(self):
        while not self.stop:
            try:
                self.marks.append((time.monotonic(), os.path.getsize(self.path) // 8))
            except OSError:
                pass
            time.sleep(0.002)

    def frames(self):
        return self.marks[-1][1] if self.marks else 0

    def when(self, frame):
        """The moment frame reached the file."""
        for t, n in self.marks:
            if n > frame:
                return t
        return None

    def close(self):
        self.stop = True
        self.thread.join()
        self.proc.terminate()
        self.proc.wait()


class Server:
    def __init__(self, out):
        self.dir = tempfile.mkdtemp(prefix="earshot-bench-")  # 0700, short enough for sockets
        self.log = open(os.path.join(out, "server.log"), "a")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.dir}/bus",
                        XDG_STATE_HOME=self.dir + "/state", XDG_CONFIG_HOME=self.dir + "/config", HOME=self.dir)
        for k in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "PIPEWIRE_LATENCY", "SDL_AUDIODRIVER"):
            self.env.pop(k, None)
        self.procs = [spawn(["dbus-daemon", "--session", "--nofork", "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]],
                            self.env, self.log)]
        self.await_file("bus")
        self.start()

    def start(self):
        """PipeWire, WirePlumber and pipewire-pulse on the bus, playing to the
        speakers by default."""
        self.procs.append(spawn(["pipewire"], self.env, self.log))
        self.await_file("pipewire-0")
        self.procs += [spawn(["wireplumber"], self.env, self.log), spawn(["pipewire-pulse"], self.env, self.log)]
        for _ in range(100):
            if self.pactl("info", check=False):
                break
            time.sleep(0.1)
        for sink in ("speakers", "plain"):
            self.pactl("load-module", "module-null-sink", "sink_name=" + sink, "format=float32le", "rate=48000",
                       "channels=2")
        for _ in range(100):
            self.pactl("set-default-sink", "speakers", check=False)
            if self.pactl("get-default-sink", check=False).strip() == "speakers":
                break
            time.sleep(0.1)

    def stop(self):
        """The server's processes end, as a restart of their services ends
        them; the bus stays."""
        for p in reversed(self.procs[1:]):
            p.terminate()
            p.wait()
        del self.procs[1:]
        for name in ("pipewire-0", "pipewire-0-manager", "pulse/native"):
            try:
                os.remove(os.path.join(self.dir, name))
            except OSError:
                pass

    def await_file(self, name):
        for _ in range(500):
            if os.path.exists(os.path.join(self.dir, name)):
                return
            time.sleep(0.01)

    def pactl(self, *args, check=True):
        r = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, timeout=10)
        if check and r.returncode != 0:
            raise RuntimeError("pactl %s: %s" % (args[0], r.stderr))
        return r.stdout if r.returncode == 0 else ""

    def pids(self):
        return [p.pid for p in self.procs[1:]]

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()


def shot_onsets(a, after, count):
    """The first frame of each shot: the output jumps past 0.3 on a side. The
    next is looked for 0.8 s on, past the sound's loud part however late the
    server played some of it: the clicks are a second apart."""
    found, i, n = [], after, len(a) // 2
    while i < n and len(found) < count:
        if abs(a[2 * i]) > 0.3 or abs(a[2 * i + 1]) > 0.3:
            found.append(i)
            i += RATE * 4 // 5
        else:
            i += 1
    return found


def pct(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(math.ceil(q * len(v))) - 1)] if v else float("nan")


PROCS = ("client", "pipewire", "wireplumber", "pipewire-pulse", "Xvfb")


def await_window(game, env):
    """Until the program's window shows, and two seconds more for its start-up."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.pid)], env=env,
                   capture_output=True, timeout=20)
    time.sleep(2.0)


def still_cpu(game, server, display_pid):
    """Shares of a core over STILL_SECONDS: the program, the server's processes, the X server."""
    pids = [game.pid] + server.pids() + [int(display_pid)]
    before = [cpu_seconds(p) for p in pids]
    t0 = time.monotonic()
    time.sleep(STILL_SECONDS)
    span = time.monotonic() - t0
    return dict(zip(PROCS, ((cpu_seconds(p) - b) / span for p, b in zip(pids, before))))


def run(build, out, server, display, driver, frames, busy, rt_off, program="earshot_timed"):
    """One client through the server: the game, or the plain SDL client that
    it is held to, with the same buffer, driver, clicks and recorder."""
    env = dict(server.env, DISPLAY=display, SDL_AUDIODRIVER=driver, EARSHOT_BENCH_DEVICE_FRAMES=str(frames),
               EARSHOT_TIMING_FILE=os.devnull)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    name = f"{driver}-{frames}-{'busy' if busy else 'idle'}{'-nort' if rt_off else ''}"
    if program != "earshot_timed":
        name += "-" + program
    log = open(os.path.join(out, name + ".log"), "w")
    spinners = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(2 if busy else 0)]
    game_rec = Recording("speakers", os.path.join(out, name + ".raw"), server.env, log)
    plain_rec = Recording("plain", os.path.join(out, name + "-plain.raw"), server.env, log)
    tone = subprocess.Popen(["sox", "-n", "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-r", "48000",
                             "-", "synth", "60", "sine", "440"], stdout=subprocess.PIPE, stderr=log)
    plain = spawn(["pacat", "-d", "plain", "--format=float32le", "--rate=48000", "--channels=2", "--raw",
                   "--latency-msec=%d" % max(1, round(frames * 1000 / RATE))], server.env, log, stdin=tone.stdout)
    prefix = ["setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice"] if rt_off else []
    game = spawn(prefix + [os.path.join(build, program)], env, log, cwd=build)
    try:
        await_window(game, env)
        # Standing still: the whole audio path's CPU, process by process.
        cpu = None if busy else still_cpu(game, server, display_pid)
        start = game_rec.frames()
        # One xdotool reading its commands as they come: its start-up stays
        # out of the figure.
        xdotool = subprocess.Popen(["xdotool", "-"], env=env, stdin=subprocess.PIPE)
        time.sleep(0.5)
        clicks = []
        for _ in range(SHOTS):
            clicks.append(time.monotonic())
            xdotool.stdin.write(b"click 1\n")
            xdotool.stdin.flush()
            time.sleep(1.0)
        time.sleep(0.8)
        xdotool.stdin.write(b"key Escape\n")
        xdotool.stdin.close()
        xdotool.wait(timeout=10)
        game.wait(timeout=10)
    finally:
        for p in [game, plain, tone] + spinners:
            p.kill()
            p.wait()
        game_rec.close()
        plain_rec.close()
    a = read_frames(game_rec.path)
    onsets = shot_onsets(a, start, SHOTS)
    lost = sum(holes(a, o, o + HEAD) for o in onsets)
    b = read_frames(plain_rec.path)
    # The plain client over the same stretch of the run (both recordings
    # started together), scaled to as much sound as the shots' heads.
    end = len(b) // 2
    plain_lost = holes(b, start, end) * len(onsets) * HEAD / max(1, end - start)
    latencies = []
    for o in onsets:
        heard = game_rec.when(o)
        click = max((c for c in clicks if heard is not None and c < heard), default=None)
        if click is not None:
            latencies.append((heard - click) * 1000)
    return dict(name=name, shots=len(onsets), lost=lost, plain=plain_lost, p50=pct(latencies, 0.5),
                p99=pct(latencies, 0.99), cpu=cpu)


def standstill(build, out, server, display, driver, program):
    """CPU while the player stands still, process by process, with nothing
    else on the server: no recorder, no plain client."""
    env = dict(server.env, DISPLAY=display, SDL_AUDIODRIVER=driver, EARSHOT_TIMING_FILE=os.devnull)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    log = open(os.path.join(out, f"still-{driver}-{program}.log"), "a")
    game = spawn([os.path.join(build, program)], env, log, cwd=build)
    try:
        await_window(game, env)
        return still_cpu(game, server, display_pid)
    finally:
        game.kill()
        game.wait()


display_pid = "0"

RESTART_PHASES = (("before", 3), ("away", 5), ("coming back", 5))


def through_restart(server, program_argv, env, log):
    """Runs a program while the server is stopped and started again, each
    phase of RESTART_PHASES as long as it says; the clock at each phase's
    start and at the end, for the passes of the program's timing log."""
    prog = spawn(program_argv, env, log)
    if program_argv[0].endswith("earshot_timed"):
        await_window(prog, env)
    else:
        time.sleep(1.0)
    marks = []
    for name, seconds in RESTART_PHASES:
        if name == "away":
            server.stop()
        elif name == "coming back":
            server.start()
        marks.append(time.monotonic_ns())
        time.sleep(seconds)
    marks.append(time.monotonic_ns())
    return prog, marks


def restart_ticks(build, out, server, display, driver):
    """The game standing still while the server goes and comes back, its
    passes against the 20 ms grid in each phase; then the bare loop through
    a restart of its own, so that the server's start-up weighs on both."""
    import report

    # In the scenes' quiet world (tests/e2e/worlds.h), which no zombie
    # crosses in 40 s: a game struck down would pause, not tick.
    env = dict(server.env, DISPLAY=display, SDL_AUDIODRIVER=driver,
               LD_PRELOAD=os.path.join(build, "tests", "e2e", "libpinned_clock.so"), EARSHOT_PINNED_MS="115690")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    log = open(os.path.join(out, f"restart-{driver}.err"), "w")
    game_log = os.path.join(out, f"restart-{driver}.log")
    env["EARSHOT_TIMING_FILE"] = game_log
    game, game_marks = through_restart(server, [os.path.join(build, "earshot_timed")], env, log)
    subprocess.run(["xdotool", "key", "Escape"], env=env, timeout=10)
    game.wait(timeout=10)
    bare_log = os.path.join(out, f"restart-{driver}-bare.log")
    ticks = (2 + sum(s for _, s in RESTART_PHASES)) * 50
    bare_env = {k: v for k, v in env.items() if k not in ("LD_PRELOAD", "EARSHOT_PINNED_MS")}
    bare, bare_marks = through_restart(server, [os.path.join(build, "bench", "bare_loop"), str(ticks), bare_log],
                                       bare_env, log)
    bare.wait(timeout=30)
    rows = []
    for i, (phase, _) in enumerate(RESTART_PHASES):
        figures = []
        for path, marks in ((game_log, game_marks), (bare_log, bare_marks)):
            whole = report.read_log(path)
            part = dict(whole, **{"pass": [t for t in whole["pass"] if marks[i] <= t < marks[i + 1]]})
            dist, lost, _ = report.ticks(part)
            figures.append((report.pct([abs(x) for x in dist], 99), max(map(abs, dist), default=math.nan), lost,
                            len(part["pass"])))
        rows.append((driver, phase, figures[0], figures[1]))
    return rows


def main():
    global display_pid
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    rt_off = "--rt-off" in sys.argv
    os.makedirs(out, exist_ok=True)
    xlog = open(os.path.join(out, "xvfb.log"), "w")
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=xlog)
    os.close(w)
    display = ":" + os.read(r, 16).decode().split()[0]
    display_pid = str(xvfb.pid)
    server = Server(out)
    rows = []

    def measure(*args):
        # The game, then the plain SDL client on the same terms: a pair that
        # the machine's load of the moment weighs on alike.
        pair = [run(build, out, server, display, *args),
                run(build, out, server, display, *args, program="plain_sdl_client")]
        for r_ in pair:
            print(r_, file=sys.stderr)
        rows.append(pair)

    still, restarts = [], []
    try:
        if "--restart" in sys.argv:
            for driver in ("pipewire", "pulseaudio"):
                restarts += restart_ticks(build, out, server, display, driver)
                print(restarts[-3:], file=sys.stderr)
            return
        # The game's own buffer (no EARSHOT_BENCH_DEVICE_FRAMES), three
        # rounds of the game and the plain client in turn.
        for driver in ("pipewire", "pulseaudio"):
            for _ in range(3):
                still.append((driver, standstill(build, out, server, display, driver, "earshot_timed"),
                              standstill(build, out, server, display, driver, "plain_sdl_client")))
                print(still[-1], file=sys.stderr)
        for busy in (False, True) if "--still-only" not in sys.argv else ():
            for frames in (256, 512, 1024):
                for driver in ("pipewire", "pulseaudio"):
                    measure(driver, frames, busy, False)
        if rt_off:
            for rt in (False, True):
                measure("pipewire", 256, True, rt)
    finally:
        server.close()
        xvfb.terminate()
        xvfb.wait()
        if restarts:
            print("| SDL driver | phase of the restart | game: p99 / most ms from the 20 ms grid, ticks lost, passes"
                  " | bare loop: the same |")
            print("|---|---|---|---|")
            for driver, phase, game, bare in restarts:
                print("| %s | %s | %.2f / %.2f, %d, %d | %.2f / %.2f, %d, %d |" % ((driver, phase) + game + bare))
    print("| standing still, nothing else on the server | % of a core, game / plain SDL: " + ", ".join(PROCS)
          + ", all |")
    print("|---|---|")
    for driver, game, ref in still:
        print("| %s | %s; all %.1f / %.1f |" % (driver, "; ".join(
            "%.1f / %.1f" % (game[k] * 100, ref[k] * 100) for k in PROCS), sum(game.values()) * 100,
            sum(ref.values()) * 100))
    if not rows:
        return
    print()
    print("| run | shots found, game / plain SDL | holes in 0.6 s of each shot, game / plain SDL / pacat"
          " | click -> monitor p50 / p99 ms, game | plain SDL | game - plain SDL, p50"
          " | CPU standing still beside the recorders, % of a core, the game's run / the plain SDL client's: "
          + ", ".join(PROCS) + ", all |")
    print("|---|---|---|---|---|---|---|")
    for game, ref in rows:
        cpu = ""
        if game["cpu"] is not None:
            cpu = "; ".join("%.1f / %.1f" % (game["cpu"][k] * 100, ref["cpu"][k] * 100) for k in PROCS)
            cpu += "; all %.1f / %.1f" % (sum(game["cpu"].values()) * 100, sum(ref["cpu"].values()) * 100)
        print("| %s | %d / %d | %d / %d / %.1f | %.1f / %.1f | %.1f / %.1f | %+.1f | %s |" % (
            game["name"], game["shots"], ref["shots"], game["lost"], ref["lost"], game["plain"], game["p50"],
            game["p99"], ref["p50"], ref["p99"], game["p50"] - ref["p50"], cpu))


if __name__ == "__main__":
    main()
