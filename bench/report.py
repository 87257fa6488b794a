#!/usr/bin/env python3
"""Turns one run of bench/run.py (a folder of logs) into the table: each
figure of the game beside its anchor measured in the same run, the ratio,
the goal. Run alone on a kept folder, it prints the table again.

Times in the timing logs are steady-clock nanoseconds, the same clock in the
driver, the timed program and the bare loop, so a click and the block that
sounds it compare directly.
"""
import json
import math
import os
import statistics
import sys
from pathlib import Path

TICK_NS = 20_000_000
NAN = math.nan


def pct(xs, p):
    xs = sorted(xs)
    if not xs:
        return NAN
    return xs[min(len(xs) - 1, max(0, math.ceil(p / 100 * len(xs)) - 1))]


def read_log(path):
    """A timing log; empty where the run never wrote one."""
    log = {"pass": [], "play": [], "block": [], "mark": [], "click": []}
    if not Path(path).exists():
        return log
    for line in Path(path).read_text().split("\n"):
        f = line.split()
        if not f:
            continue
        if f[0] in ("pass", "play", "click"):
            log[f[0]].append(int(f[1]))
        elif f[0] == "block":
            log["block"].append((int(f[1]), int(f[2])))
        elif f[0] == "mark":
            log["mark"].append((f[1], int(f[2])))
        elif f[0] == "quiet":
            log["quiet"] = (float(f[1]), float(f[2]))
        else:
            log[f[0]] = int(f[1])
    return log


def bench(path):
    """name -> (cpu_time, real_time) in the benchmark's own unit."""
    if not Path(path).exists():
        return {}
    data = json.loads(Path(path).read_text())
    return {b["name"].replace("/real_time", ""): (b["cpu_time"], b["real_time"])
            for b in data["benchmarks"] if not b.get("error_occurred")}


def ears(run):
    """Input-to-ear latencies in ms: from each click to the moment the first
    sample of the sound it started leaves the mixer, plus the frames that the
    device still plays before it."""
    game, drv = read_log(run + ".log"), read_log(run + ".drv")
    if "rate" not in game:
        return []
    held_ns = game["held"] * 1e9 / game["rate"]
    plays, blocks = sorted(game["play"]), sorted(game["block"])
    out, pi, bi = [], 0, 0
    for c in sorted(drv["click"]):
        while pi < len(plays) and plays[pi] < c:
            pi += 1
        if pi == len(plays) or plays[pi] - c > 200e6:
            continue
        # A start seen by a block must have been made before the block began.
        while bi < len(blocks) and blocks[bi][0] < plays[pi]:
            bi += 1
        if bi == len(blocks):
            break
        out.append((blocks[bi][1] + held_ns - c) / 1e6)
        pi += 1
    return out


def ticks(passes, timer):
    """Each pass's distance from the timer's 20 ms grid in ms, the ticks lost
    (two passes in a row more than one step apart) and the seconds spanned."""
    n = [(t - timer) // TICK_NS for t in passes]
    late = [((t - timer) % TICK_NS) / 1e6 for t in passes]
    dist = [x if x < 10 else x - 20 for x in late]
    lost = sum(b - a - 1 for a, b in zip(n, n[1:]) if b - a > 1)
    span = (passes[-1] - passes[0]) / 1e9 if len(passes) > 1 else 0
    return dist, lost, span


def tick_figures(logs):
    """p99 distance from the grid, ticks lost, seconds, passes over logs,
    each a (path, first, end) of steady-clock bounds (None: the whole log)."""
    dist, lost, span = [], 0, 0.0
    for path, first, end in logs:
        log = read_log(path)
        if "timer" not in log:
            continue
        passes = log["pass"][1:]  # the first pass follows start-up, not a tick
        if first is not None:
            passes = [t for t in passes if first <= t < end]
        x, n, t = ticks(passes, log["timer"])
        dist, lost, span = dist + x, lost + n, span + t
    return pct([abs(x) for x in dist], 99), lost, span, len(dist)


def startup(d, pattern):
    ups = []
    for run in sorted(d.glob(pattern)):
        g, r = read_log(run), read_log(run.with_suffix(".drv"))
        if g["pass"]:
            ups.append((g["pass"][0] - r["exec"]) / 1e6)
    return (statistics.median(ups) if ups else NAN), len(ups)


def ratio(a, b):
    if b == 0:
        return math.inf if a else 1.0
    return a / b


def g3(x):
    return "n/a" if x is None or x != x else f"{x:.3g}"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, game, anchor, r, goal="", met=None):
        """r: a ratio (printed x0.00), or already words."""
        shown = r if isinstance(r, str) else ("n/a" if r != r else f"x{r:.2f}")
        self.rows.append((figure, game, anchor, shown, goal, "" if met is None else ("yes" if met else "NO")))

    def print(self):
        print("| Figure | Game | Anchor, same run | Ratio | Goal | Met |")
        print("|---|---|---|---|---|---|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def timed_games(d, table):
    ours, mix = ears(str(d / "ours")), ears(str(d / "sdl_mixer"))
    p99 = pct(ours, 99)
    table.add("input to ear, p50 / p99", f"{g3(pct(ours, 50))} / {g3(p99)} ms over {len(ours)} shots",
              f"SDL_mixer, 2048 frames: {g3(pct(mix, 50))} / {g3(pct(mix, 99))} ms over {len(mix)} shots",
              ratio(p99, pct(mix, 99)), "p99 <= 31 ms", p99 <= 31)
    for what, runs in (("", ["ours", "still"]), (", speaking keys pressed", ["words"])):
        gp, gl, gs, gn = tick_figures([(d / f"{r}.log", None, None) for r in runs])
        bp, bl, bs, bn = tick_figures([(d / f"bare_{r}.log", None, None) for r in runs])
        r = ratio(gl, bl)
        table.add(f"tick{what}: ticks lost", f"{gl} in {gs:.0f} s", f"bare loop: {bl} in {bs:.0f} s", r,
                  "<= x1.2", r <= 1.2)
        r = ratio(gp, bp)
        table.add(f"tick{what}: p99 distance from the 20 ms grid", f"{g3(gp)} ms over {gn} passes",
                  f"bare loop: {g3(bp)} ms over {bn} passes", r, "<= x1.2", r <= 1.2)
    ended = []
    for run in ("ours", "still", "words"):
        game, drv = read_log(d / f"{run}.log"), read_log(d / f"{run}.drv")
        if game["pass"] and "quiet" not in drv:
            ended.append(f"{run} after {(game['pass'][-1] - drv['exec']) / 1e9:.0f} s")
    if ended:
        table.add("games the zombies ended early", ", ".join(ended), "", "")


def thread_shares(path):
    """The game thread's and the bare loop's shares of a core (stat; schedstat)
    over the rounds in path, and their wall seconds."""
    sums = [0.0] * 6  # game cpu, wall, run; bare cpu, wall, run
    for line in path.read_text().split("\n") if path.exists() else []:
        f = line.split()
        if len(f) == 8 and f[0] == "game" and f[4] == "bare":
            sums = [a + float(b) for a, b in zip(sums, f[1:4] + f[5:8])]
    share = lambda t, wall: 100 * t / wall if wall else NAN
    return (share(sums[0], sums[1]), share(sums[2], sums[1]), sums[1], share(sums[3], sums[4]),
            share(sums[5], sums[4]), sums[4])


def standing_still(d, table):
    for what, name in (("standing still", "quiet"), ("paused", "paused")):
        g, gr, gw, b, br, bw = thread_shares(d / f"{name}.txt")
        table.add(f"{what}: the game thread's share of a core (stat; schedstat)",
                  f"{g:.2f} %; {gr:.2f} % over {gw:.0f} s", f"bare loop: {b:.2f} %; {br:.2f} % over {bw:.0f} s",
                  f"x{ratio(gr, br):.2f} (schedstat)", "game < 0.5 %", g < 0.5 and gr < 0.5)
    b = thread_shares(d / "quiet.txt")[3]
    still = read_log(d / "still.drv")
    if "quiet" in still:
        wall, cpu = still["quiet"]
        whole = 100 * cpu / wall
        table.add("standing still: the whole process's share, every thread", f"{whole:.2f} % over {wall:.0f} s",
                  f"bare loop: {b:.2f} %", ratio(whole, b), "< 2 %", whole < 2)


def mixer(d, table):
    ours, al = bench(d / "mixer.json"), bench(d / "openal.json")
    for n in (16, 256, 4095):
        per = lambda ms: ms * 1e6 / (n * 48000)
        off = ours.get(f"BM_MixOneSecond/{n}", (NAN,))[0]
        behind = ours.get(f"BM_MixOneSecondBehind/{n}", (NAN,))[0]
        peer = al.get(f"BM_OpenAlOneSecond/{n}", (NAN,))[0]
        real_time = f"; {off / 10:.1f} % of a core" if n == 4095 else ""
        r = ratio(off, peer)
        table.add(f"mixer: 1 s of {n} channels, CPU", f"{g3(off)} ms ({per(off):.2f} ns a voice-frame{real_time})",
                  f"OpenAL Soft: {g3(peer)} ms ({per(peer):.2f} ns)", r,
                  "<= x0.4" + ("; < 10 % of a core" if real_time else ""), r <= 0.4 and (not real_time or off < 100))
        r = ratio(behind, peer)
        table.add(f"mixer: 1 s of {n} channels all behind, CPU", f"{g3(behind)} ms",
                  f"OpenAL Soft: {g3(peer)} ms; ours, cue off: x{ratio(behind, off):.2f}", r, "<= x0.4", r <= 0.4)


def start_up(d, table):
    gu, gk = startup(d, "startup*.log")
    bu, bk = startup(d, "bare_startup*.log")
    decode = bench(d / "decode.json").get("BM_DecodeBank", (NAN, NAN))[1]
    r = ratio(gu, bu)
    table.add("start-up: exec to first pass", f"{gu:.0f} ms (median of {gk})",
              f"bare SDL window + plain decode: {bu:.0f} ms (median of {bk}; the decode alone {g3(decode)} ms)",
              r, "<= x1.2", r <= 1.2)
    game, drv = read_log(d / "ours.log"), read_log(d / "ours.drv")
    at = {name: (t - drv["exec"]) / 1e6 for name, t in game["mark"] if name != "sound_loaded"}
    loads = [(t - drv["exec"]) / 1e6 for name, t in game["mark"] if name == "sound_loaded"]
    if at and loads:
        sounds = loads[-1] - at.get("audio_open", NAN)
        table.add("start-up, where it goes (the 200-shot game)",
                  f"timer {g3((game['timer'] - drv['exec']) / 1e6)}, "
                  f"display {g3(at.get('display_open', NAN) - at.get('display_asked', NAN))}, "
                  f"audio {g3(at.get('audio_open', NAN) - at.get('display_open', NAN))}, sounds {g3(sounds)} ms",
                  f"plain decode of the sounds: {g3(decode)} ms", ratio(sounds, decode) if sounds == sounds else NAN)


def passes(d, table):
    found = bench(d / "pass.json")
    small = found.get("BM_Pass/50/100/0/iterations:3000", (NAN,))[0]
    big = found.get("BM_Pass/5000/4000/0/iterations:500", (NAN,))[0]
    table.add("a pass: 50 zombies, 100 sounds, CPU", f"{g3(small)} us", "", "", "us")
    table.add("a pass: 5000 zombies, 4000 sounds, CPU", f"{g3(big)} us", f"the pass above: {g3(small)} us",
              ratio(big, small), "linear: x100 zombies, x40 sounds")
    for key, what in ((70, "F, the heading"), (72, "H, the controls")):
        asking = found.get(f"BM_Pass/50/100/{key}/iterations:3000", (NAN,))[0]
        table.add(f"a pass that asks for words, {what}, CPU", f"{g3(asking)} us",
                  f"the plain pass: {g3(small)} us", ratio(asking, small))


def plain_at_256(pairs):
    """The plain client's click to monitor p50 at 256 frames with real-time
    priority, by driver and load: the anchor that each server row of the same
    run is set against."""
    return {(game["driver"], game["busy"]): plain["p50"] for game, plain in pairs
            if game["frames"] == 256 and not game["rt_off"]}


def through_server(d, table):
    path = d / "server.json"
    if not path.exists():
        return
    found = json.loads(path.read_text())

    def mean_shares(rounds, side):
        return {k: 100 * statistics.mean(r[side][k] for r in rounds) for k in rounds[0][side]}

    for driver in ("pipewire", "pulseaudio"):
        rounds = [r for r in found["still"] if r["driver"] == driver]
        if not rounds:
            continue
        game, plain = mean_shares(rounds, "game"), mean_shares(rounds, "plain")
        ga, pa = sum(game.values()), sum(plain.values())
        table.add(f"server, SDL's {driver} driver, standing still alone: whole machine, % of a core "
                  f"(mean of {len(rounds)})", f"{ga:.1f} (" + ", ".join(f"{k} {v:.1f}" for k, v in game.items()) + ")",
                  f"plain SDL client: {pa:.1f} (" + ", ".join(f"{k} {v:.1f}" for k, v in plain.items()) + ")",
                  ratio(ga, pa), "<= 3 %" if driver == "pipewire" else "", ga <= 3 if driver == "pipewire" else None)
    rows, at256 = {}, plain_at_256(found["pairs"])
    for game, plain in found["pairs"]:
        rows.setdefault((game["driver"], game["frames"], game["rt_off"]), []).append((game, plain))
    for (driver, frames, rt_off), runs in rows.items():
        cells = [[], [], []]
        holes = [0, 0.0]
        for game, plain in runs:
            state = "busy" if game["busy"] else "idle"
            for cell, side in ((cells[0], game), (cells[1], plain)):
                cell.append(f"{state}: {g3(side['p50'])} / {g3(side['p99'])} ms, {side['lost']} holes in "
                            f"{side['shots']} shots" + (f", CPU {100 * sum(side['cpu'].values()):.1f} %"
                                                      if side["cpu"] else "")
                            + (f", server xruns {sum(side['xruns'].values())}" if side.get("xruns") else ""))
            fills = game.get("fills")
            if fills:
                cells[0][-1] += (f" (click to its pass {g3(fills['to_play'])} ms; fills {g3(fills['own_p50'])} / "
                                 f"{g3(fills['own_max'])} us, {fills['late']} late of {fills['count']}, longest gap "
                                 f"{g3(fills['gap_max'])} ms)")
            cells[1][-1] += f", pacat {game['pacat']:.1f} holes"
            cells[2].append(f"{state}: p50 {game['p50'] - plain['p50']:+.1f} ms")
            anchor = at256.get((driver, game["busy"]))
            if anchor is not None and frames != 256:
                cells[2][-1] += (f" (against the plain client at 256 frames: game {game['p50'] - anchor:+.1f}, "
                                 f"plain {plain['p50'] - anchor:+.1f})")
            holes = [holes[0] + game["lost"], holes[1] + game["pacat"]]
        table.add(f"server, SDL's {driver} driver, {frames} frames{', no real-time priority' if rt_off else ''}: "
                  "click to monitor p50 / p99, holes in the shots' first 0.6 s"
                  + (", whole machine standing still beside the recorders" if any(g["cpu"] for g, _ in runs) else ""),
                  "; ".join(cells[0]), "plain SDL client, " + "; ".join(cells[1]), "; ".join(cells[2]),
                  "holes <= pacat's", holes[0] <= holes[1])
    for run in found["restarts"]:
        cells = [[], []]
        worst = [0.0, 0.0]
        lost = [0, 0]
        for i, phase in enumerate(run["phases"]):
            for side, log, marks in ((0, run["game"], run["game_marks"]), (1, run["bare"], run["bare_marks"])):
                p99, n, _, count = tick_figures([(log, marks[i], marks[i + 1])])
                cells[side].append(f"{phase} {g3(p99)} ms, {n} lost of {count}")
                worst[side], lost[side] = max(worst[side], p99), lost[side] + n
        table.add(f"server restarted under the game, SDL's {run['driver']} driver: p99 from the grid, ticks lost",
                  "; ".join(cells[0]), "bare loop: " + "; ".join(cells[1]), ratio(worst[0], worst[1]),
                  "ticks lost <= the bare loop's", lost[0] <= lost[1])


def main(folder):
    d = Path(folder)
    facts = json.loads((d / "run.json").read_text()) if (d / "run.json").exists() else {}
    print(f"Commit {facts.get('commit', '?')}, {facts.get('date', '?')}, load average "
          f"{facts.get('load_before', '?')} before, {facts.get('load_after', '?')} after, on {os.cpu_count()} cores.")
    print()
    table = Table()
    for part in (timed_games, standing_still, mixer, start_up, passes, through_server):
        part(d, table)
    table.print()


if __name__ == "__main__":
    main(sys.argv[1])
