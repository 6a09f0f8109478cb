#!/usr/bin/env python3
"""Finds taps that fly the bird through the whole course, to show the course can be flown.

    python3 Resources/course/fly_course.py build/dev/Resources/spriteBuilder/xml/block_test.xml \
        > tests/content/whole_course.input

It replays the game's rules tick by tick (the flight curve, the pillar stream, the pattern
timelines) and searches, with a beam of candidate flights, for a tap schedule that never touches
a pillar, the ground or the ceiling. The output is an input script for `wingbeat --headless`;
the content test plays it and expects the score to reach the end of the course. Run it again
after changing the course, a pattern's gap or motion, or the HUD intro's timing.
"""
import math
import re
import sys

# When things happen in a fresh game: the HUD intro fires "GameStartEnd" at 1.4 s, so the first
# update runs on tick 84; play starts 15 ticks later and taps count from tick 100; the first
# pattern appears after its spacing / 7 ticks.
FIRST_UPDATE_TICK = 84
FIRST_TAP_TICK = 100
FIRST_PATTERN_TICK = 154
START_X = 720
SCROLL_PT = 7
BIRD_X = 130
BIRD_Y = 620
# The bird's collision radius is 24; the search keeps two more points clear of every pillar so
# that small differences in timeline phase do not matter.
CLEARANCE = 26
GROUND_LINE = 126  # "collision" height 176 - 50
CEILING = 1136 + 20
PILLAR_LEFT, PILLAR_RIGHT = 6, 114  # the pillar body inside a 120-point pattern
BEAM_PER_PHASE = 50


def curve(n):
    for last, step in ((5, 10), (10, 8), (15, 6), (20, 3), (23, 0), (26, -3), (30, -8), (35, -12)):
        if n <= last:
            return step
    return -18


def ease(kind, u):
    if kind == "quadOut":
        return 1 - (1 - u) * (1 - u)
    if kind == "quadIn":
        return u * u
    return 2 * u * u if u < 0.5 else 1 - 2 * (1 - u) * (1 - u)  # quadInOut


def swing(amplitude, period, s):
    s %= period
    q = period / 4
    if s < q:
        return amplitude * ease("quadOut", s / q)
    if s < 3 * q:
        return amplitude - 2 * amplitude * ease("quadInOut", (s - q) / (2 * q))
    return -amplitude + amplitude * ease("quadIn", (s - 3 * q) / q)


def there_and_back(offset, period, s):
    s %= period
    half = period / 2
    if s < half:
        return offset * ease("quadInOut", s / half)
    return offset - offset * ease("quadInOut", (s - half) / half)


STATIC_GAPS = {"pillar_gap360": 360, "pillar_gap330": 330, "pillar_gap300": 300,
               "pillar_gap280": 280, "pillar_gap260": 260}


def gap_edges(pattern, age_ticks):
    """Lower and upper edge of the gap relative to the pattern's y, as its timeline has it."""
    s = age_ticks / 60.0
    if pattern in STATIC_GAPS:
        half = STATIC_GAPS[pattern] / 2
        return -half, half
    if pattern == "pillar_wave_slow":
        o = swing(80, 3.6, s)
        return o - 160, o + 160
    if pattern == "pillar_wave_fast":
        o = swing(90, 3.0, s)
        return o - 150, o + 150
    if pattern == "pillar_breathe":
        o = there_and_back(50, 2.4, s)
        return -150 - o, 150 + o
    if pattern == "pillar_slide":
        o = there_and_back(-100, 2.8, s)
        return o - 150, o + 150
    sys.exit(f"fly_course.py: no motion known for {pattern}; add it to gap_edges")


def main():
    rows = re.findall(r"<ccb>(\w+)</ccb><action>\w+</action><posY>(\d+)</posY><distance>(\d+)</distance>",
                      open(sys.argv[1]).read())
    created = [FIRST_PATTERN_TICK]
    for _, _, distance in rows[1:]:
        created.append(created[-1] + int(distance) // SCROLL_PT)

    def live(t):
        # the collision test of tick t sees the patterns where tick t-1 left them
        for i, (pattern, y, _) in enumerate(rows):
            if created[i] > t - 1:
                break
            yield pattern, int(y), START_X - SCROLL_PT * (t - 1 - created[i]), t - created[i]

    def touches(t, y):
        if y <= GROUND_LINE:
            return True
        for pattern, py, x, age in live(t):
            dx = max(x + PILLAR_LEFT - BIRD_X, 0, BIRD_X - (x + PILLAR_RIGHT))
            if dx >= CLEARANCE:
                continue
            low, high = gap_edges(pattern, age)
            for dy in (py + high - y, y - (py + low)):  # distance to the upper and lower pillar
                if dy <= 0 or (dx == 0 and dy < CLEARANCE) or math.hypot(dx, dy) < CLEARANCE:
                    return True
        return False

    def aim(t):
        for pattern, py, x, age in live(t + 1):
            if x + 120 + CLEARANCE > BIRD_X:
                low, high = gap_edges(pattern, age)
                return py + (low + high) / 2
        return BIRD_Y

    end = created[-1] + 200
    beam = [(float(BIRD_Y), 0, ())]
    for t in range(FIRST_UPDATE_TICK, end):
        goal = aim(t)
        candidates = {}
        for y, n, taps in beam:
            for tap in ((False, True) if t >= FIRST_TAP_TICK else (False,)):
                if tap and n < 6:
                    continue
                n2 = 1 if tap else n + 1
                y2 = y + curve(n2)
                if y2 > CEILING or touches(t, y2):
                    continue
                candidates.setdefault((round(y2), min(n2, 36)), (y2, n2, taps + ((t,) if tap else ())))
        # keep flights in every phase of the flap, the closest to the gap's centre first
        phases = {}
        for flight in candidates.values():
            phases.setdefault(min(flight[1], 36) // 6, []).append(flight)
        beam = [f for group in phases.values() for f in sorted(group, key=lambda f: abs(f[0] - goal))[:BEAM_PER_PHASE]]
        if not beam:
            sys.exit(f"fly_course.py: no flight gets past tick {t}")
    best = min(beam, key=lambda f: abs(f[0] - BIRD_Y))
    print(f"# Taps that fly the whole course ({len(rows)} patterns), written by Resources/course/fly_course.py.")
    print(f"# Play with: wingbeat --headless --ticks {end} --input this-file (fresh data folder).")
    print(f"# play starts on tick {FIRST_TAP_TICK - 1}; shift every tick by the same amount when it starts later")
    for t in best[2]:
        print(f"{t} tap 320 568")


if __name__ == "__main__":
    main()
