#!/usr/bin/env python3
"""The sound-server rows of several kept runs (BENCH_KEEP=DIR scripts/bench
server) in one table, a line for each run, driver, buffer and load: click to
monitor for the game and for the plain SDL client at the same buffer, both
against the plain client at 256 frames in the same run, the holes, the
server's count of lost cycles, the game's late fills, and the whole
machine's share of a core standing still.

  server_runs.py DIR [DIR ...]
"""
import json
import statistics
import sys
from pathlib import Path

from report import g3, plain_at_256


def still_shares(found, driver):
    """The whole machine's % of a core, game and plain client standing alone."""
    rounds = [r for r in found["still"] if r["driver"] == driver]
    if not rounds:
        return None, None
    return tuple(100 * statistics.mean(sum(r[side].values()) for r in rounds) for side in ("game", "plain"))


def xruns(side):
    """The server's lost cycles for the client; n/a where pw-profiler never
    logged its node."""
    found = side.get("xruns")
    return str(sum(found.values())) if found else "n/a"


def main(dirs):
    print("| run | driver | frames | load | game p50 / p99 ms | plain p50 / p99 ms | game - plain@256 p50 |"
          " plain - plain@256 p50 | holes game / plain / pacat | server xruns game / plain |"
          " game's late fills | standing still, % of a core: game / plain |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for n, d in enumerate(dirs, 1):
        found = json.loads((Path(d) / "server.json").read_text())
        at256 = plain_at_256(found["pairs"])
        for game, plain in found["pairs"]:
            if game["rt_off"]:
                continue
            anchor = at256.get((game["driver"], game["busy"]))
            fills = game.get("fills") or {}
            still = still_shares(found, game["driver"]) if not game["busy"] else (None, None)
            print(f"| {n} | {game['driver']} | {game['frames']} | {'busy' if game['busy'] else 'idle'} | "
                  f"{g3(game['p50'])} / {g3(game['p99'])} | {g3(plain['p50'])} / {g3(plain['p99'])} | "
                  f"{game['p50'] - anchor:+.1f} | {plain['p50'] - anchor:+.1f} | "
                  f"{game['lost']} / {plain['lost']} / {game['pacat']:.1f} | "
                  f"{xruns(game)} / {xruns(plain)} | "
                  f"{fills.get('late', 'n/a')} of {fills.get('count', 'n/a')} | "
                  + (f"{still[0]:.1f} / {still[1]:.1f}" if still[0] is not None else "") + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
