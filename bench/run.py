#!/usr/bin/env python3
"""Measures everything scripts/bench reports, in one run, each figure of the
game interleaved with its anchor, then prints the table (bench/report.py).

  run.py BUILD OUT [server]
      BUILD as scripts/bench builds it; OUT keeps the logs; "server" measures
      the sound-server rows alone

The order: the micro benchmarks (mixer, OpenAL Soft, plain decode, a pass);
five start-ups each followed by the bare SDL window's; the timed games under
input_driver (200 shots, standing still, 200 presses of the speaking keys,
each followed by the bare loop for as long; the shots through SDL_mixer);
the game thread standing still, then paused, beside the bare loop; last,
through a private
PipeWire (bench/server_bench.py). The game's words go to a speech server of
our own throughout. SDL's disk driver, writing to /dev/null, stands in for a
sound card, paced as one, except through the server.
"""
import contextlib
import json
import os
import subprocess
import sys
import time
from pathlib import Path

import harness
import report
import server_bench

QUIET_ROUNDS, QUIET_SECONDS = 3, 20


def log(what):
    print(what, file=sys.stderr, flush=True)


def load():
    return open("/proc/loadavg").read().split()[0]


def commit():
    """The commit measured, +dirty where the tree holds changes."""
    def git(*args):
        return subprocess.run(["git", *args], capture_output=True, text=True, cwd=Path(__file__).parent).stdout.strip()

    return git("rev-parse", "--short", "HEAD") + ("+dirty" if git("status", "--porcelain") else "")


def micro(build, out):
    for name in ("mixer", "openal", "decode", "pass"):
        program = build / "bench" / f"{name}_bench"
        if program.exists():
            subprocess.run([program, f"--benchmark_out={out / name}.json", "--benchmark_out_format=json"],
                           stdout=subprocess.DEVNULL, check=True)


def thread_share(pid, seconds):
    """(cpu s, wall s, run s) of a process's main thread over seconds: user
    plus system time from its stat, and the time it ran from its schedstat,
    to the nanosecond."""
    schedstat = f"/proc/{pid}/task/{pid}/schedstat"

    def ran():
        return int(open(schedstat).read().split()[0]) / 1e9

    t0, c0, r0 = time.monotonic(), harness.cpu_seconds(pid, pid), ran()
    time.sleep(seconds)
    c1, r1, t1 = harness.cpu_seconds(pid, pid), ran(), time.monotonic()
    return c1 - c0, t1 - t0, r1 - r0


class Bench:
    def __init__(self, build, out, display):
        self.build, self.out = build, out
        self.env = harness.client_env(os.environ, display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
        self.err = open(out / "game.err", "a")

    def play(self, name, program, *args):
        """One run of a timed program under the input driver."""
        env = dict(self.env, EARSHOT_TIMING_FILE=str(self.out / f"{name}.log"))
        subprocess.run([self.build / "bench" / "input_driver", *args, self.out / f"{name}.drv", self.build / program],
                       env=env, stderr=self.err, check=True)

    def bare_loop(self, ticks, log):
        return harness.spawn([self.build / "bench" / "bare_loop", str(ticks), log], None, self.err)

    def paused(self, said):
        """Presses P in the game's window, and waits for the game to say it
        paused; False where it didn't within two seconds."""
        before = said.read_text().count("paused") if said.exists() else 0
        subprocess.run(["xdotool", "key", "p"], env=self.env, stderr=self.err, check=True)
        for _ in range(200):
            if said.exists() and said.read_text().count("paused") > before:
                return True
            time.sleep(0.01)
        return False

    def quiet_thread(self, name="quiet", pause=False):
        """The game thread's share of a core while the player stands still,
        or with the game paused, then the bare loop's measured alike,
        QUIET_ROUNDS times; a game the zombies end within its round, or one
        that didn't pause, counts for nothing."""
        with open(self.out / f"{name}.txt", "w") as lines:
            for _ in range(QUIET_ROUNDS):
                game = harness.spawn([self.build / "earshot"], self.env, self.err)
                time.sleep(3)  # start-up: the window, the sound bank
                if pause and not self.paused(self.out / "speech" / "said"):
                    log("the game didn't say it paused")
                    harness.stop(game)
                    continue
                try:
                    share = thread_share(game.pid, QUIET_SECONDS)
                except OSError:  # its /proc went with it
                    share = None
                ended = share is None or game.poll() is not None
                harness.stop(game)
                bare = self.bare_loop(QUIET_SECONDS * 50 + 400, os.devnull)
                time.sleep(3)
                loop = thread_share(bare.pid, QUIET_SECONDS)
                bare.wait()
                if ended:
                    log("a game ended within the round")
                else:
                    print("game %.2f %.3f %.4f bare %.2f %.3f %.4f" % (share + loop), file=lines)


def main():
    if len(sys.argv) < 3 or sys.argv[3:] not in ([], ["server"]):
        sys.exit(__doc__)
    build, out = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    server_only = sys.argv[3:] == ["server"]
    out.mkdir(parents=True, exist_ok=True)
    facts = dict(commit=commit(), date=time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), load_before=load())
    with contextlib.ExitStack() as stack:
        speech = stack.enter_context(harness.SpeechServer(out / "speech"))
        os.environ["SPEECHD_ADDRESS"] = speech.address
        xvfb = stack.enter_context(harness.Xvfb(out))
        if not server_only:
            everything_but_the_server(build, out, xvfb.display)
        log("through a private PipeWire...")
        found = server_bench.measure(str(build), str(out / "server"), xvfb)
        (out / "server.json").write_text(json.dumps(found))
    facts["load_after"] = load()
    (out / "run.json").write_text(json.dumps(facts))
    report.main(out)


def everything_but_the_server(build, out, display):
    log("micro benchmarks...")
    micro(build, out)
    bench = Bench(build, out, display)
    log("start-up, five times, each followed by the bare SDL window's...")
    for i in range(1, 6):
        bench.play(f"startup{i}", "earshot_timed", "startup")
        bench.play(f"bare_startup{i}", "bare_window", "startup")
    # A game the zombies end early counts for as long as it ran.
    for name, args, seconds in (("ours", ("shots", "200"), 32), ("still", ("shots", "0"), 36),
                                ("words", ("words", "200"), 32)):
        log(f"a game: {name}, then the bare loop for as long...")
        bench.play(name, "earshot_timed", *args, str(seconds))
        bench.bare_loop(seconds * 50, out / f"bare_{name}.log").wait()
    if (build / "earshot_timed_sdl_mixer").exists():
        log("the same 200 shots through SDL_mixer...")
        bench.play("sdl_mixer", "earshot_timed_sdl_mixer", "shots", "200", "32")
    log("the game thread standing still beside the bare loop...")
    bench.quiet_thread()
    log("the game thread paused beside the bare loop...")
    bench.quiet_thread("paused", pause=True)


if __name__ == "__main__":
    main()
