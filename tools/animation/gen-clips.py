#!/usr/bin/env python3
"""Writes the generic shape-built cat and resident clips to clips/.

Run from anywhere: tools/animation/gen-clips.py [ASSET_DIR]   (default: assets/ next to tools/)
The clips are offsets from each part's rest pose (see docs/animation.md), so
they fit any cat assembled from the part names below. Edit the tables here,
re-run, and commit the JSON.
"""
import json
import math
import os
import sys

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets"),
                   "clips")
SAMPLES = 8  # keys per cycle for the swinging tracks


def wave(length, amplitude, phase=0.0, axis=0, offset=0.0, samples=SAMPLES):
    """Keys [t, x, y, z] of a sine swing about one axis over one cycle."""
    keys = []
    for i in range(samples + 1):
        t = length * i / samples
        v = offset + amplitude * math.sin(2 * math.pi * (i / samples + phase))
        xyz = [0.0, 0.0, 0.0]
        xyz[axis] = round(v, 3)
        keys.append([round(t, 4)] + xyz)
    return keys


def ramp(points):
    """Keys from (t, x, y, z) tuples."""
    return [[round(p[0], 4)] + [round(v, 3) for v in p[1:]] for p in points]


def clip(name, length, loop, tracks, forward=None, turn=None, events=None):
    c = {"name": name, "length": length, "loop": loop,
         "tracks": [dict(target=t, **keys) for t, keys in tracks]}
    motion = {}
    if forward is not None:
        motion["forward"] = forward
    if turn is not None:
        motion["turn"] = turn
    if motion:
        c["rootMotion"] = motion
    if events:
        c["events"] = events
    return c


def const(length, v):
    return [[0, v], [length, v]]


def gait(name, length, swing, phases, speed, bob, pitch=0.0, turn=0.0, yaw_lean=0.0):
    legs = ["LegFL", "LegFR", "LegBL", "LegBR"]
    tracks = [(leg, {"rotation": wave(length, swing, phases[i])}) for i, leg in enumerate(legs)]
    body = {"position": wave(length, bob, 0.0, axis=1, samples=SAMPLES * 2) if bob else None}
    body = {k: v for k, v in body.items() if v}
    rot = wave(length, pitch, 0.25, axis=0) if pitch else None
    if yaw_lean:
        rot = [[k[0], k[1], yaw_lean, k[3]] for k in (rot or wave(length, 0.0))]
    if rot:
        body["rotation"] = rot
    if body:
        tracks.append(("Body", body))
    tracks.append(("Tail", {"rotation": wave(length, 12, 0.0, axis=1)}))
    tracks.append(("Head", {"rotation": wave(length, 3, 0.5, axis=0)}))
    return clip(name, length, True, tracks, const(length, speed), const(length, turn) if turn else None)


def cat_clips():
    out = []
    out.append(clip("cat_idle", 2.0, True, [
        ("Body", {"scale": ramp([(0, 1, 1, 1), (1.0, 1, 1.03, 1), (2.0, 1, 1, 1)])}),
        ("Tail", {"rotation": wave(2.0, 15, 0.0, axis=1)}),
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (0.8, 0, 8, 0), (1.4, 0, -6, 0), (2.0, 0, 0, 0)])}),
    ], const(2.0, 0.0)))
    # Walk: lateral sequence, each foot a quarter cycle after the last.
    out.append(gait("cat_walk", 1.0, 25, [0.0, 0.5, 0.75, 0.25], 0.8, 0.015))
    out.append(gait("cat_walk_left", 1.0, 25, [0.0, 0.5, 0.75, 0.25], 0.7, 0.015, turn=-90, yaw_lean=-8))
    out.append(gait("cat_walk_right", 1.0, 25, [0.0, 0.5, 0.75, 0.25], 0.7, 0.015, turn=90, yaw_lean=8))
    # Trot: diagonal pairs together.
    out.append(gait("cat_trot", 0.6, 35, [0.0, 0.5, 0.5, 0.0], 1.8, 0.03))
    # Run: a bounding gallop, front pair then hind pair, with a rocking body.
    out.append(gait("cat_run", 0.45, 50, [0.0, 0.1, 0.5, 0.6], 4.0, 0.05, pitch=8))
    # Turning round: quick short steps at a slow trot, so a cat asked to go
    # sideways or back swings round in a tight arc (a few centimetres wide)
    # instead of stopping dead to pivot, and runs on out of it. The ground
    # blend also plays them while the stick points behind the cat.
    out.append(gait("cat_turn_left", 0.5, 14, [0.0, 0.5, 0.5, 0.0], 1.2, 0.01, turn=-180, yaw_lean=-6))
    out.append(gait("cat_turn_right", 0.5, 14, [0.0, 0.5, 0.5, 0.0], 1.2, 0.01, turn=180, yaw_lean=6))
    out.append(clip("cat_jump_up", 0.4, False, [
        ("Body", {"rotation": ramp([(0, 0, 0, 0), (0.15, -20, 0, 0), (0.4, -15, 0, 0)])}),
        ("LegFL", {"rotation": ramp([(0, 0, 0, 0), (0.2, -40, 0, 0)])}),
        ("LegFR", {"rotation": ramp([(0, 0, 0, 0), (0.2, -40, 0, 0)])}),
        ("LegBL", {"rotation": ramp([(0, 0, 0, 0), (0.15, 45, 0, 0)])}),
        ("LegBR", {"rotation": ramp([(0, 0, 0, 0), (0.15, 45, 0, 0)])}),
        ("Tail", {"rotation": ramp([(0, 0, 0, 0), (0.3, 25, 0, 0)])}),
    ]))
    # Leaps off a running start: the body stretched out, the leading front
    # leg reaching (which one follows "JumpRun"), the hind legs pushed back.
    for side, lead, trail in (("left", "LegFL", "LegFR"), ("right", "LegFR", "LegFL")):
        out.append(clip("cat_leap_" + side, 0.4, False, [
            ("Body", {"rotation": ramp([(0, 0, 0, 0), (0.15, -12, 0, 0), (0.4, -4, 0, 0)])}),
            (lead, {"rotation": ramp([(0, 0, 0, 0), (0.15, -70, 0, 0), (0.4, -60, 0, 0)])}),
            (trail, {"rotation": ramp([(0, 0, 0, 0), (0.15, -45, 0, 0), (0.4, -40, 0, 0)])}),
            ("LegBL", {"rotation": ramp([(0, 0, 0, 0), (0.15, 60, 0, 0), (0.4, 50, 0, 0)])}),
            ("LegBR", {"rotation": ramp([(0, 0, 0, 0), (0.15, 55, 0, 0), (0.4, 45, 0, 0)])}),
            ("Tail", {"rotation": ramp([(0, 0, 0, 0), (0.3, 35, 0, 0)])}),
        ]))
    out.append(clip("cat_fall", 0.5, True, [
        ("Body", {"rotation": ramp([(0, 10, 0, 0), (0.5, 10, 0, 0)])}),
        ("LegFL", {"rotation": wave(0.5, 6, 0.0, offset=-35)}),
        ("LegFR", {"rotation": wave(0.5, 6, 0.25, offset=-35)}),
        ("LegBL", {"rotation": wave(0.5, 6, 0.5, offset=20)}),
        ("LegBR", {"rotation": wave(0.5, 6, 0.75, offset=20)}),
        ("Tail", {"rotation": wave(0.5, 20, 0.0, axis=2, offset=0)}),
    ]))
    out.append(clip("cat_attack", 0.6, False, [
        ("Body", {"position": ramp([(0, 0, 0, 0), (0.2, 0, 0.02, 0.12), (0.6, 0, 0, 0)]),
                  "rotation": ramp([(0, 0, 0, 0), (0.2, -10, 0, 0), (0.6, 0, 0, 0)])}),
        ("LegFL", {"rotation": ramp([(0, 0, 0, 0), (0.15, -85, 0, 0), (0.3, 20, 0, 0), (0.6, 0, 0, 0)])}),
        ("LegFR", {"rotation": ramp([(0, 0, 0, 0), (0.2, -60, 0, 0), (0.35, 15, 0, 0), (0.6, 0, 0, 0)])}),
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (0.2, 15, 0, 0), (0.6, 0, 0, 0)])}),
        ("Tail", {"rotation": ramp([(0, 0, 0, 0), (0.2, 40, 0, 0), (0.6, 0, 0, 0)])}),
    ], [[0, 0], [0.2, 1.5], [0.6, 0]]))
    out.append(clip("cat_meow", 0.8, False, [
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (0.2, -25, 0, 0), (0.6, -25, 0, 0), (0.8, 0, 0, 0)]),
                  "scale": ramp([(0, 1, 1, 1), (0.3, 1.08, 1.08, 1.08), (0.8, 1, 1, 1)])}),
        ("Tail", {"rotation": wave(0.8, 20, 0.0, axis=1)}),
    ], const(0.8, 0.0)))
    out.append(clip("cat_drink", 1.2, True, [
        ("Head", {"rotation": wave(1.2, 5, 0.0, offset=35), "position": ramp([(0, 0, -0.05, 0.03), (1.2, 0, -0.05, 0.03)])}),
        ("Body", {"rotation": ramp([(0, 8, 0, 0), (1.2, 8, 0, 0)])}),
        ("LegFL", {"rotation": ramp([(0, 15, 0, 0), (1.2, 15, 0, 0)])}),
        ("LegFR", {"rotation": ramp([(0, 15, 0, 0), (1.2, 15, 0, 0)])}),
        ("Tail", {"rotation": wave(1.2, 10, 0.0, axis=1)}),
    ], const(1.2, 0.0)))
    return out


def resident_clips():
    # The resident is built standing; sitting bends the legs and lowers the torso.
    sit_legs = (-90, 0, 0)
    sit_drop = -0.45
    out = []
    out.append(clip("resident_sit_idle", 3.0, True, [
        ("Torso", {"position": ramp([(0, 0, sit_drop, 0), (3.0, 0, sit_drop, 0)]),
                   "scale": ramp([(0, 1, 1, 1), (1.5, 1.02, 1.02, 1), (3.0, 1, 1, 1)])}),
        ("LegL", {"rotation": ramp([(0,) + sit_legs, (3.0,) + sit_legs])}),
        ("LegR", {"rotation": ramp([(0,) + sit_legs, (3.0,) + sit_legs])}),
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (1.0, 0, 6, 0), (2.2, 0, -4, 0), (3.0, 0, 0, 0)])}),
    ]))
    out.append(clip("resident_stand_up", 1.5, False, [
        ("Torso", {"position": ramp([(0, 0, sit_drop, 0), (0.5, 0, sit_drop, 0.15), (1.2, 0, 0, 0), (1.5, 0, 0, 0)]),
                   "rotation": ramp([(0, 0, 0, 0), (0.5, 25, 0, 0), (1.2, 0, 0, 0)])}),
        ("LegL", {"rotation": ramp([(0,) + sit_legs, (0.5, -70, 0, 0), (1.2, 0, 0, 0)])}),
        ("LegR", {"rotation": ramp([(0,) + sit_legs, (0.5, -70, 0, 0), (1.2, 0, 0, 0)])}),
        ("ArmL", {"rotation": ramp([(0, 0, 0, 0), (0.5, -30, 0, 0), (1.2, 0, 0, 0)])}),
        ("ArmR", {"rotation": ramp([(0, 0, 0, 0), (0.5, -30, 0, 0), (1.2, 0, 0, 0)])}),
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (0.2, -10, 0, 0), (1.5, 0, 0, 0)])}),
    ], events=[{"time": 0.05, "call": "CharacterAnimation.SoundStart"}]))
    out.append(clip("resident_stand_idle", 3.0, True, [
        ("Torso", {"scale": ramp([(0, 1, 1, 1), (1.5, 1.02, 1.02, 1), (3.0, 1, 1, 1)])}),
        ("Head", {"rotation": ramp([(0, 0, 0, 0), (1.2, 0, 10, 0), (2.4, 0, -10, 0), (3.0, 0, 0, 0)])}),
    ]))
    # No root motion: the path follower moves the resident along its path.
    out.append(clip("resident_walk", 1.1, True, [
        ("LegL", {"rotation": wave(1.1, 25, 0.0)}),
        ("LegR", {"rotation": wave(1.1, 25, 0.5)}),
        ("ArmL", {"rotation": wave(1.1, 20, 0.5)}),
        ("ArmR", {"rotation": wave(1.1, 20, 0.0)}),
        ("Torso", {"position": wave(1.1, 0.02, 0.0, axis=1, samples=16)}),
    ]))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for c in cat_clips() + resident_clips():
        with open(os.path.join(OUT, c["name"] + ".json"), "w") as f:
            json.dump(c, f, separators=(",", ":"))
            f.write("\n")
        print("wrote", c["name"])


if __name__ == "__main__":
    main()
