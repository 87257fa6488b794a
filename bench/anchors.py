#!/usr/bin/env python3
"""The game beside its bare anchors, from one scripts/bench run (a folder of
logs): ticks against a bare loop run between the game's runs, start-up
against a bare SDL window plus the plain decode, and the game thread's share
of a core while the player stands still against the bare loop's.
"""
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from report import pct, read_log, ticks  # noqa: E402


def tick_figures(d, runs):
    dist, lost, span = [], 0, 0.0
    for run in runs:
        x, n, t = ticks(read_log(d / (run + ".log")))
        dist, lost, span = dist + x, lost + n, span + t
    return pct([abs(x) for x in dist], 99), lost, span, len(dist)


def startup(d, pattern):
    ups = []
    for run in sorted(d.glob(pattern)):
        g, r = read_log(run), read_log(run.with_suffix(".drv"))
        if g["pass"]:
            ups.append((g["pass"][0] - r["exec"]) / 1e6)
    return (statistics.median(ups) if ups else float("nan")), len(ups)


def ratio(a, b):
    return a / b if b else float("inf") if a else 1.0


def row(name, got, goal, ok):
    print(f"| {name} | {got} | {goal} | {'yes' if ok else 'NO'} |")


def main(folder):
    d = Path(folder)
    print("| Figure, game / its anchor in the same run | Measured | Goal | Met |")
    print("|---|---|---|---|")
    # bench/startup_pairs.sh leaves start-ups alone.
    if (d / "ours.log").exists():
        gp, gl, gs, gn = tick_figures(d, ["ours", "still"])
        bp, bl, bs, bn = tick_figures(d, ["bare_ours", "bare_still"])
        r = ratio(gl, bl)
        row("tick: ticks lost, game / bare loop", f"{gl} in {gs:.0f} s / {bl} in {bs:.0f} s, x{r:.2f}", "<= x1.2",
            r <= 1.2)
        r = ratio(gp, bp)
        row("tick: p99 distance from the 20 ms grid, game / bare loop",
            f"{gp:.3g} / {bp:.3g} ms over {gn} / {bn} passes, x{r:.2f}", "<= x1.2", r <= 1.2)
    # The game asked for words 200 times, through a speech server of its own.
    if (d / "words.log").exists():
        gp, gl, gs, gn = tick_figures(d, ["words"])
        bp, bl, bs, bn = tick_figures(d, ["bare_words"])
        r = ratio(gl, bl)
        row("tick, speaking keys pressed: ticks lost, game / bare loop",
            f"{gl} in {gs:.0f} s / {bl} in {bs:.0f} s, x{r:.2f}", "<= x1.2", r <= 1.2)
        r = ratio(gp, bp)
        row("tick, speaking keys pressed: p99 distance from the 20 ms grid, game / bare loop",
            f"{gp:.3g} / {bp:.3g} ms over {gn} / {bn} passes, x{r:.2f}", "<= x1.2", r <= 1.2)
    gu, gk = startup(d, "startup*.log")
    bu, bk = startup(d, "bare_startup*.log")
    r = ratio(gu, bu)
    row("start-up: exec to first pass, game / bare SDL window + plain decode",
        f"{gu:.0f} / {bu:.0f} ms (medians of {gk} / {bk}), x{r:.2f}", "<= x1.2", r <= 1.2)
    quiet = d / "quiet.txt"
    if quiet.exists():
        sums = [0.0] * 6  # game cpu, wall, run; bare cpu, wall, run
        for line in quiet.read_text().split("\n"):
            f = line.split()
            if len(f) == 8 and f[0] == "game" and f[4] == "bare":
                sums = [a + float(b) for a, b in zip(sums, f[1:4] + f[5:8])]
        share = lambda t, wall: 100 * t / wall if wall else float("nan")
        g, b = share(sums[0], sums[1]), share(sums[3], sums[4])
        gr, br = share(sums[2], sums[1]), share(sums[5], sums[4])
        row("game thread, player standing still / bare loop (stat; schedstat)",
            f"{g:.2f} / {b:.2f} % of a core; {gr:.2f} / {br:.2f} % over {sums[1]:.0f} s each",
            "game < 0.5 %", g < 0.5)


if __name__ == "__main__":
    main(sys.argv[1])
