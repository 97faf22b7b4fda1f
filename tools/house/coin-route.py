#!/usr/bin/env python3
"""Figures for the level tuning table in gen-house.py (docs/level-tuning.md).

    tools/house/coin-route.py [--write]       estimate: scripted win + coin tour, one TUNING row a level
    tools/house/coin-route.py --autopilot FILE... [--write]
                                              the rows from `housecat autoplay --level all` tables
                                              (one a seed; the best seed of each level counts)
    tools/house/coin-route.py --report        the clocks and scores the table gives (README / docs table)

--write puts the rows into gen-house.py's TUNING table; run gen-house.py
after it to write the levels.

The estimate of an excellent run is the time the level's scripted win uses
(tests/scenarios/tasks-*, levels-*: `print LevelManager.timmer`, limit minus
time left) plus a tour over all its coins: nearest coin first from the start
point and back, through the doors between areas, 1.3 x the straight lines
for the way round furniture, at the cat's run speed, plus a hop for each
coin on furniture.
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
loader_of = importlib.util.spec_from_file_location("gen_house", os.path.join(HERE, "gen-house.py"))
house = importlib.util.module_from_spec(loader_of)
loader_of.loader.exec_module(house)

RUN_SPEED = 4.0   # m/s, the cat's run
DETOUR = 1.3      # the way round furniture, over the straight line
HOP = {False: 1.0, True: 1.5}  # s per coin on a low / higher top: up, take it, down

# Seconds the scripted wins use (debug build, `print LevelManager.timmer`).
SCRIPTED_WIN = {1: 4.4, 2: 9.5, 3: 4.6, 4: 5.1, 5: 15.4, 6: 1.6, 7: 6.7, 8: 7.8, 9: 13.8, 10: 6.8,
                11: 7.0, 12: 13.9, 13: 7.1, 14: 5.0, 15: 9.6, 16: 17.4, 17: 6.0, 18: 6.2, 19: 25.9, 20: 6.1}

# The doors between areas (midpoints) and the areas each joins.
DOORS = [((-1.05, 0.0), "living", "hall"), ((1.05, 0.0), "kitchen", "hall"), ((0.0, 2.9), "living", "kitchen"),
         ((-2.0, -2.7), "bed", "hall"), ((2.0, -1.9), "bath", "hall"), ((0.0, -6.0), "hall", "garden")]


def walk(a, b):
    """Metres from a to b through the doors (straight within one area)."""
    ra, rb = house.area_of(*a), house.area_of(*b)
    if ra == rb:
        return math.dist(a, b)
    # Dijkstra over the doors; few enough to relax them all a few times.
    best = {i: math.dist(a, p) for i, (p, r1, r2) in enumerate(DOORS) if ra in (r1, r2)}
    for _ in range(len(DOORS)):
        for i, d in list(best.items()):
            for j, (q, s1, s2) in enumerate(DOORS):
                if j != i and ({s1, s2} & {DOORS[i][1], DOORS[i][2]}):
                    nd = d + math.dist(DOORS[i][0], q)
                    if nd < best.get(j, 1e9):
                        best[j] = nd
    return min(d + math.dist(DOORS[i][0], b) for i, d in best.items() if rb in DOORS[i][1:])


def tour(start, spots):
    """Seconds of a nearest-first tour over the spots from start and back."""
    here, left, metres, hops = start, list(spots), 0.0, 0.0
    while left:
        nxt = min(left, key=lambda s: walk(here, s[:2]))
        left.remove(nxt)
        metres += walk(here, nxt[:2])
        here = nxt[:2]
        if nxt[2] > 0:
            hops += HOP[nxt[2] > house.LOW_FURNITURE]
    metres += walk(here, start)
    return metres * DETOUR / RUN_SPEED + hops


def levels():
    house.environment()  # fills the furniture surfaces the coin spots stand on
    house.LEVELS.clear()
    house.define_levels()
    return house.LEVELS


def row(n, best, taken, source):
    count, furniture, areas, _, _, _ = house.TUNING[n]
    return f'    {n}: ({count}, {furniture}, "{areas}", {best:.1f}, {taken}, "{source}"),'


def tours():
    """Seconds of the coin tour of every level."""
    out = {}
    for n, d in enumerate(levels(), 1):
        start = house.STARTS[d["start"]]
        out[n] = tour(start, house.choose_coin_spots(n, start))
    return out


def estimate():
    rows = []
    for n, t in tours().items():
        rows.append(row(n, SCRIPTED_WIN[n] + t, house.TUNING[n][0], "estimate"))
        print(rows[-1] + f"  # scripted {SCRIPTED_WIN[n]} + tour {t:.1f}")
    return rows


def write(rows):
    """Replaces the rows of gen-house.py's TUNING table."""
    path = os.path.join(HERE, "gen-house.py")
    text = open(path).read()
    a = text.index("TUNING = {\n") + len("TUNING = {\n")
    b = text.index("}\n", a)
    with open(path, "w") as f:
        f.write(text[:a] + "\n".join(rows) + "\n" + text[b:])


def from_autopilot(paths):
    """Rows from `housecat autoplay --level all` tables, one file a seed.

    An autopilot run that leaves coins behind is completed by the share of
    the coin tour those coins stand for, so every row is a run that takes
    all the level's coins: time = used + tour x (coins left / coins). Per
    level the best seed is the quickest by that measure. The excellent run
    is the best known one, so where the scripted win plus the tour is
    quicker, or no seed finished, the level keeps that estimate.
    """
    tour_s = tours()
    best = {}
    for path in paths:
        try:
            lines = open(path).read().splitlines()
        except OSError as e:
            sys.exit(f"coin-route.py: cannot read {path}: {e.strerror}")
        table = [l.split() for l in lines if l.split()[:1] and l.split()[0].isdigit()]
        if not any(l.split()[:2] == ["level", "outcome"] for l in lines) or not table:
            sys.exit(f"coin-route.py: {path} is no `housecat autoplay --level all` table")
        for cells in table:
            if len(cells) < 5 or cells[1] != "finished" or int(cells[0]) not in tour_s:
                continue
            n, used, taken = int(cells[0]), float(cells[2]), int(cells[4])
            count = house.TUNING[n][0]
            t = used + tour_s[n] * max(0, count - taken) / count
            if n not in best or t < best[n][0]:
                best[n] = (t, used, taken)
    rows = []
    for n, t in tour_s.items():
        count = house.TUNING[n][0]
        scripted = SCRIPTED_WIN[n] + t
        if n in best and best[n][0] <= scripted:
            rows.append(row(n, best[n][0], count, "autopilot"))
            note = f"autopilot {best[n][1]} s, {best[n][2]} coins + tour {t:.1f} x {count - best[n][2]}/{count}"
        else:
            rows.append(row(n, scripted, count, "estimate"))
            why = f"autopilot {best[n][0]:.1f} s is slower" if n in best else "not finished by the autopilot"
            note = f"{why}: scripted {SCRIPTED_WIN[n]} + tour {t:.1f}"
        print(rows[-1] + "  # " + note)
    return rows


def report():
    levels()
    print("| level | task | coins (on furniture) | time limit | excellent run: time, coins, score | "
          "good run | dawdling run |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for n, d in enumerate(house.LEVELS, 1):
        count, furniture, _, best, taken, _ = house.TUNING[n]
        limit, ex, good, dawdle = house.player_runs(n)
        g, w = house.GOOD_PACE * best, house.DAWDLE_PACE * best
        gc, wc = round(house.GOOD_COINS * count), round(house.DAWDLE_COINS * count)
        print(f"| {n} | {d['keyword']} | {count} ({furniture}) | {limit} s | {best:.0f} s, {taken}, {ex} {house.stars(ex)}★ | "
              f"{g:.0f} s, {gc}, {good} {house.stars(good)}★ | {w:.0f} s, {wc}, {dawdle} {house.stars(dawdle)}★ |")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--report"]:
        report()
        sys.exit(0)
    args = sys.argv[1:]
    autopilot = args[:1] == ["--autopilot"]
    files = [a for a in args[1 if autopilot else 0:] if a != "--write"]
    if autopilot and not files:
        sys.exit("coin-route.py: --autopilot needs one or more autoplay tables")
    if not autopilot and files:
        sys.exit(f"coin-route.py: unknown arguments {' '.join(files)} (see the top of this script)")
    rows = from_autopilot(files) if autopilot else estimate()
    if "--write" in sys.argv:
        write(rows)
