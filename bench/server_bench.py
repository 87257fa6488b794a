"""The game through a private PipeWire, as players hear it, for each device
buffer and each of SDL's two drivers for "Mixer Native":

- lost blocks: holes of exact silence (32 frames or more, sound on both sides)
  in the first 0.6 s of seven shots, recorded at the sink's monitor, beside a
  plain client of the same server at the same latency in the same run (pacat
  streaming a tone to a sink of its own, whose every hole is a lost block),
  idle and with two busy processes;
- click (sent by one xdotool reading its commands from a pipe) -> first loud
  frame of the shot in the monitor's recording, p50 and p99, through parec
  at 20 ms; the clicks fall evenly across the game's 20 ms pass, so that the
  median is not one phase of it;
- from the game's own timing log: click -> the pass that plays the shot, and
  the fill of each device buffer: its own time, p50 and worst, and the fills
  that came late (more than half a buffer after their time), each of which
  a server plays as a hole unless it holds more than one buffer;
- the server's own count of the client's lost cycles (pw-profiler: a cycle
  that ended before the client's node finished), for the game and the plain
  client alike;
- CPU while the player stands still, of the game, pipewire, wireplumber,
  pipewire-pulse and the X server, each from its own counters: first with
  nothing else on the server, at the game's own buffer, three rounds for each
  driver; then in each run below, beside the recorders and pacat.

Each run of the game is followed by one of a plain SDL client on the same
terms (bench/plain_sdl_client.c: a window, the same buffer and driver, a loud
tone on each click, silence otherwise), so that the game is read beside it:
the recorder's own latency, the X server's round trip and the machine's load
of the moment weigh on both alike.

Last, the game standing still while the server is stopped, as a restart of
its services stops it, and started again on the same bus; its ticks in each
phase beside those of the bare loop (bench/bare_loop.c) through a restart of
its own.

bench/run.py calls measure() with its X server; bench/report.py makes the
table's rows of what it returns.
"""
import array
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from harness import SoundServer, await_window, client_env, cpu_seconds, spawn, stop
from report import TICK_NS, pct, read_log

RATE = 48000
SHOTS = 7
HEAD = int(0.6 * RATE)
STILL_SECONDS = 8
# The scenes' quiet world (tests/e2e/worlds.h), which no zombie crosses in
# 40 s: in another, a zombie's strike or whoosh is taken for a shot, and a
# game struck down ends before its clicks.
QUIET_WORLD_MS = "115690"


def quiet_world(env, build):
    return dict(env, LD_PRELOAD=os.path.join(build, "tests", "e2e", "libpinned_clock.so"),
                EARSHOT_PINNED_MS=QUIET_WORLD_MS)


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
        stop(self.proc)


def shot_onsets(a, after, count):
    """The first frame of each shot: the output jumps past 0.5 on a side,
    which a shot straight ahead at full level passes in its first quarter
    millisecond and nothing else in the quiet world comes near. The
    next is looked for 0.8 s on, past the sound's loud part however late the
    server played some of it: the clicks are a second apart."""
    found, i, n = [], after, len(a) // 2
    while i < n and len(found) < count:
        if abs(a[2 * i]) > 0.5 or abs(a[2 * i + 1]) > 0.5:
            found.append(i)
            i += RATE * 4 // 5
        else:
            i += 1
    return found


class Profiler:
    """pw-profiler on the server for one run; close() gives the cycles in which
    each node other than the recorders and pacat didn't finish, by name."""

    def __init__(self, env, log):
        self.dir = tempfile.mkdtemp(prefix="earshot-profile-")
        self.proc = spawn(["pw-profiler", "-o", os.path.join(self.dir, "profile.log")], env, log, cwd=self.dir)

    def close(self):
        self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            stop(self.proc)
        names = {}
        # Its plots name each follower's columns: "name/id".
        for plot in os.listdir(self.dir):
            if plot.endswith(".plot"):
                with open(os.path.join(self.dir, plot)) as f:
                    for name, node in re.findall(r'title "([^"]*)/(\d+)"', f.read()):
                        names[node] = name
        lost = {}
        try:
            with open(os.path.join(self.dir, "profile.log")) as f:
                rows = f.read().split("\n")
        except OSError:
            rows = []
        # Each row a driver's cycle: four columns of the driver's, then eight
        # for each follower, its id first and its state seventh (3:
        # finished). The first cycles of a node are its start.
        seen = {}
        for row in rows:
            cols = [c.strip() for c in row.split("\t")]
            for i in range(4, len(cols) - 6, 8):
                node, state = cols[i], cols[i + 6]
                if not node or node == "0":
                    continue
                seen[node] = seen.get(node, 0) + 1
                if state != "3" and seen[node] > 2:
                    lost[node] = lost.get(node, 0) + 1
        shutil.rmtree(self.dir, ignore_errors=True)
        ours = {}
        for node in seen:
            name = names.get(node, node)
            if not re.match(r"(pacat|parec|(speakers|plain)$)", name):
                ours[name] = ours.get(name, 0) + lost.get(node, 0)
        return ours


PROCS = ("client", "pipewire", "wireplumber", "pipewire-pulse", "Xvfb")


def still_cpu(game, server, xvfb):
    """Shares of a core over STILL_SECONDS: the program, the server's processes, the X server."""
    pids = [game.pid] + server.pids() + [xvfb.pid]
    before = [cpu_seconds(p) for p in pids]
    t0 = time.monotonic()
    time.sleep(STILL_SECONDS)
    span = time.monotonic() - t0
    return dict(zip(PROCS, ((cpu_seconds(p) - b) / span for p, b in zip(pids, before))))


def run(build, out, server, xvfb, driver, frames, busy, rt_off, program="earshot_timed"):
    """One client through the server: the game, or the plain SDL client that
    it is held to, with the same buffer, driver, clicks and recorder."""
    name = f"{driver}-{frames}-{'busy' if busy else 'idle'}{'-nort' if rt_off else ''}"
    if program != "earshot_timed":
        name += "-" + program
    timing = os.path.join(out, name + ".timing") if program == "earshot_timed" else os.devnull
    env = client_env(server.env, xvfb.display, SDL_AUDIODRIVER=driver, EARSHOT_BENCH_DEVICE_FRAMES=str(frames),
                     EARSHOT_TIMING_FILE=timing)
    log = open(os.path.join(out, name + ".log"), "w")
    spinners = [spawn(["sh", "-c", "while :; do :; done"], None, log) for _ in range(2 if busy else 0)]
    game_rec = Recording("speakers", os.path.join(out, name + ".raw"), server.env, log)
    plain_rec = Recording("plain", os.path.join(out, name + "-plain.raw"), server.env, log)
    tone = spawn(["sox", "-n", "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-r", "48000",
                  "-", "synth", "60", "sine", "440"], None, log, stdout=subprocess.PIPE)
    plain = spawn(["pacat", "-d", "plain", "--format=float32le", "--rate=48000", "--channels=2", "--raw",
                   "--latency-msec=%d" % max(1, round(frames * 1000 / RATE))], server.env, log, stdin=tone.stdout)
    prefix = ["setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice"] if rt_off else []
    profiler = Profiler(server.env, log)
    if program == "earshot_timed":
        env = quiet_world(env, build)
    game = spawn(prefix + [os.path.join(build, program)], env, log, cwd=build)
    try:
        await_window(game, env)
        # Standing still: the whole audio path's CPU, process by process.
        cpu = None if busy else still_cpu(game, server, xvfb)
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
            # A seventh of a tick more than a second: a click a second would
            # fall at one phase of the pass every time.
            time.sleep(1.0 + TICK_NS / 1e9 / SHOTS)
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
        xruns = profiler.close()
    a = read_frames(game_rec.path)
    onsets = shot_onsets(a, start, SHOTS)
    lost = sum(holes(a, o, o + HEAD) for o in onsets)
    b = read_frames(plain_rec.path)
    # pacat over the same stretch of the run (both recordings started
    # together), scaled to as much sound as the shots' heads.
    end = len(b) // 2
    plain_lost = holes(b, start, end) * len(onsets) * HEAD / max(1, end - start)
    latencies = []
    for o in onsets:
        heard = game_rec.when(o)
        click = max((c for c in clicks if heard is not None and c < heard), default=None)
        if click is not None:
            latencies.append((heard - click) * 1000)
    return dict(name=name, driver=driver, frames=frames, busy=busy, rt_off=rt_off, shots=len(onsets), lost=lost,
                pacat=plain_lost, p50=pct(latencies, 50), p99=pct(latencies, 99), cpu=cpu,
                fills=fill_figures(timing, clicks, frames), xruns=xruns)


def fill_figures(path, clicks, frames):
    """The game's side of a run, from its timing log: the median from click to
    the pass that played the shot; the fills from the first click to the
    last shot's end: their own time (p50 and worst, us), their count, those
    that came late and the longest gap between two (ms). None for the plain
    client, which keeps no log."""
    log = read_log(path)
    if not log["block"]:
        return None
    clicks_ns = [c * 1e9 for c in clicks]
    to_play = []
    for c in clicks_ns:
        play = next((t for t in log["play"] if t >= c), None)
        if play is not None and play - c < 200e6:
            to_play.append((play - c) / 1e6)
    first, last = clicks_ns[0], clicks_ns[-1] + 1e9
    blocks = [(a, b) for a, b in log["block"] if first <= a < last]
    own = [(b - a) / 1e3 for a, b in blocks]
    period = frames * 1e9 / RATE
    gaps = [(b[0] - a[0]) for a, b in zip(blocks, blocks[1:])]
    return dict(to_play=pct(to_play, 50), own_p50=pct(own, 50), own_max=max(own, default=0), count=len(blocks),
                late=sum(1 for g in gaps if g > 1.5 * period), gap_max=max(gaps, default=0) / 1e6)


# The device buffer that the game chooses for itself on each driver
# (platform/sdl/sdl_audio.cpp), at which the plain client stands beside it.
GAME_FRAMES = {"pipewire": 256, "pulseaudio": 1024}


def standstill(build, out, server, xvfb, driver, program):
    """CPU while the player stands still, process by process, with nothing
    else on the server: no recorder, no plain client. The game at its own
    buffer, the plain client at the same."""
    env = client_env(server.env, xvfb.display, SDL_AUDIODRIVER=driver, EARSHOT_TIMING_FILE=os.devnull)
    if program != "earshot_timed":
        env["EARSHOT_BENCH_DEVICE_FRAMES"] = str(GAME_FRAMES[driver])
    log = open(os.path.join(out, f"still-{driver}-{program}.log"), "a")
    game = spawn([os.path.join(build, program)], env, log, cwd=build)
    try:
        await_window(game, env)
        return still_cpu(game, server, xvfb)
    finally:
        game.kill()
        game.wait()


RESTART_PHASES = (("before", 3), ("away", 5), ("coming back", 5))


def through_restart(server, program_argv, env, log, window):
    """Runs a program while the server is stopped and started again, each
    phase of RESTART_PHASES as long as it says; the clock at each phase's
    start and at the end, for the passes of the program's timing log."""
    prog = spawn(program_argv, env, log)
    if window:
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


def restart_ticks(build, out, server, xvfb, driver):
    """The game standing still while the server goes and comes back, then the
    bare loop through a restart of its own, so that the server's start-up
    weighs on both: per phase, the timing log's passes and the clock that
    bounds the phase, for each."""
    # In the quiet world: a game struck down would pause, not tick.
    game_log = os.path.join(out, f"restart-{driver}.log")
    env = client_env(server.env, xvfb.display, SDL_AUDIODRIVER=driver, EARSHOT_TIMING_FILE=game_log)
    log = open(os.path.join(out, f"restart-{driver}.err"), "w")
    game, game_marks = through_restart(
        server, [os.path.join(build, "earshot_timed")],
        quiet_world(env, build),
        log, window=True)
    subprocess.run(["xdotool", "key", "Escape"], env=env, timeout=10)
    game.wait(timeout=10)
    bare_log = os.path.join(out, f"restart-{driver}-bare.log")
    ticks = (2 + sum(s for _, s in RESTART_PHASES)) * 50
    bare, bare_marks = through_restart(server, [os.path.join(build, "bench", "bare_loop"), str(ticks), bare_log],
                                       env, log, window=False)
    bare.wait(timeout=30)
    return dict(driver=driver, phases=[name for name, _ in RESTART_PHASES], game=game_log, game_marks=game_marks,
                bare=bare_log, bare_marks=bare_marks)


def measure(build, out, xvfb):
    """Every figure through the server, as a dict for the report: standing
    still, the pairs of runs, the restarts."""
    os.makedirs(out, exist_ok=True)
    found = dict(still=[], pairs=[], restarts=[])
    with SoundServer(out) as server:
        def pair(*args):
            # The game, then the plain SDL client on the same terms: a pair
            # that the machine's load of the moment weighs on alike.
            found["pairs"].append([run(build, out, server, xvfb, *args),
                                   run(build, out, server, xvfb, *args, program="plain_sdl_client")])

        # The game's own buffer (no EARSHOT_BENCH_DEVICE_FRAMES), three
        # rounds of the game and the plain client in turn.
        for driver in ("pipewire", "pulseaudio"):
            for _ in range(3):
                found["still"].append(dict(driver=driver, game=standstill(build, out, server, xvfb, driver,
                                                                          "earshot_timed"),
                                           plain=standstill(build, out, server, xvfb, driver, "plain_sdl_client")))
        for busy in (False, True):
            # The mixer's block, and four of it, which SDL's pulseaudio driver
            # keeps.
            for frames in (256, 1024):
                for driver in ("pipewire", "pulseaudio"):
                    pair(driver, frames, busy, False)
        pair("pipewire", 256, True, True)
        for driver in ("pipewire", "pulseaudio"):
            found["restarts"].append(restart_ticks(build, out, server, xvfb, driver))
    return found
