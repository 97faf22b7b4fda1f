#!/usr/bin/env python3
"""Writes the eight selectable cat templates to prefabs/Cat1..Cat8.json and the
kitten to prefabs/CatKitten.json.

Run from anywhere: tools/animation/gen-cats.py [ASSET_DIR]   (default: assets/ next to tools/)
Every cat shares one skeleton of pivots that the clips of gen-clips.py animate
(Body, Head, Tail, LegFL, LegFR, LegBL, LegBR); the meshes hang below the
pivots unscaled-parent-first, so a swinging leg never shears. What makes each
cat its own is the coat table below: colours, markings and a few movement
values (a light cat jumps higher, a big one runs a little faster).

The root sits at the template origin with its feet on y = 0, facing +Z.
"""
import json
import os
import sys

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets"),
                   "prefabs")

PINK = "#F2A7B5"
NOSE_PINK = "#E58A9A"
PUPIL = "#15120F"
SHINE = "#FFFFFF"

# Cat position 0..7 in the shop, the level's cat list and the stored `index`.
COATS = [
    dict(name="Tabby", fur="#B3895A", light="#E6CFA8", dark="#5E4630", eyes="#7FBF4D",
         stripes=True, jump=6.6, move=1.0),
    dict(name="Black", fur="#2A2A2F", light="#3A3A41", dark="#1C1C20", eyes="#E3C93B",
         nose="#4A3F44", inner="#5A4A50", jump=6.8, move=1.05),
    dict(name="White", fur="#F5F2EC", light="#FFFFFF", dark="#DAD5CC", eyes="#5FA9E6",
         jump=7.0, move=0.95),
    dict(name="Ginger", fur="#E38B3E", light="#F7DBB3", dark="#C0652A", eyes="#D9A531",
         stripes=True, belly=True, jump=6.4, move=1.05),
    dict(name="Siamese", fur="#EFE3CB", light="#F7EEDC", dark="#4E3A2C", eyes="#4F9BE8",
         points=True, jump=7.0, move=1.0),
    dict(name="Calico", fur="#F6F1E8", light="#FFFFFF", dark="#2F2A27", eyes="#8CC152",
         patches=["#E0883A", "#2F2A27"], jump=6.7, move=1.0),
    dict(name="Grey", fur="#8B929B", light="#BFC5CC", dark="#5E646C", eyes="#E59B3A",
         jump=6.6, move=1.0),
    dict(name="Tuxedo", fur="#232327", light="#F7F5F0", dark="#18181B", eyes="#7CCB5B",
         tuxedo=True, nose="#D98A98", jump=6.7, move=1.02),
]


def shape(name, mesh, color, pos, scale, rot=None, shadows=True):
    o = {"name": name, "position": [round(v, 4) for v in pos], "scale": [round(v, 4) for v in scale]}
    if rot:
        o["rotation"] = rot
    r = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    if not shadows:
        r["castShadows"] = False
    o["components"] = [r]
    return o


def pivot(name, pos, children):
    return {"name": name, "position": [round(v, 4) for v in pos], "children": children}


def head(c):
    fur, light, dark = c["fur"], c["light"], c["dark"]
    points = c.get("points")
    face = dark if points else fur
    muzzle = c["light"] if c.get("tuxedo") else (dark if points else light)
    ear = dark if points else fur
    inner = c.get("inner", PINK if not points else "#7A5A4A")
    kids = [
        shape("Skull", "Sphere", fur, (0, 0, 0), (0.25, 0.21, 0.21)),
        shape("Cheeks", "Sphere", fur, (0, -0.035, 0.015), (0.27, 0.15, 0.18)),
        shape("Muzzle", "Sphere", muzzle, (0, -0.045, 0.078), (0.12, 0.075, 0.075)),
        shape("Nose", "Sphere", c.get("nose", NOSE_PINK), (0, -0.016, 0.114), (0.034, 0.024, 0.022)),
    ]
    if points:
        kids.append(shape("Mask", "Sphere", face, (0, -0.025, 0.055), (0.17, 0.12, 0.11)))
    if c.get("tuxedo"):
        kids.append(shape("Blaze", "Sphere", light, (0, -0.01, 0.088), (0.045, 0.075, 0.03)))
    for side, x in (("L", -1), ("R", 1)):
        kids += [
            shape("Ear" + side, "Cone", ear, (0.07 * x, 0.095, -0.01), (0.085, 0.1, 0.05), rot=[0, 0, -18 * x]),
            shape("EarInner" + side, "Cone", inner, (0.066 * x, 0.09, 0.008), (0.05, 0.07, 0.02), rot=[0, 0, -18 * x],
                  shadows=False),
            shape("Eye" + side, "Sphere", c["eyes"], (0.052 * x, 0.012, 0.078), (0.05, 0.056, 0.03), shadows=False),
            shape("Pupil" + side, "Sphere", PUPIL, (0.053 * x, 0.012, 0.09), (0.024, 0.046, 0.012), shadows=False),
            shape("Shine" + side, "Sphere", SHINE, (0.045 * x, 0.027, 0.095), (0.013, 0.013, 0.006), shadows=False),
            shape("Whisker" + side + "1", "Box", "#EDEDED", (0.075 * x, -0.04, 0.085), (0.08, 0.004, 0.004),
                  rot=[0, -12 * x, 8 * x], shadows=False),
            shape("Whisker" + side + "2", "Box", "#EDEDED", (0.075 * x, -0.052, 0.083), (0.08, 0.004, 0.004),
                  rot=[0, -12 * x, -6 * x], shadows=False),
        ]
    if c.get("stripes"):
        for i, x in enumerate((-0.03, 0, 0.03)):
            kids.append(shape("Brow%d" % i, "Sphere", dark, (x, 0.085, 0.05 - abs(x)), (0.016, 0.05, 0.03),
                              rot=[-30, 0, 0], shadows=False))
    if c.get("patches"):
        kids.append(shape("EyePatch", "Sphere", c["patches"][0], (-0.06, 0.05, 0.0), (0.12, 0.11, 0.16)))
        kids.append(shape("CrownPatch", "Sphere", c["patches"][1], (0.06, 0.055, -0.01), (0.12, 0.1, 0.16)))
    return pivot("Head", (0, 0.1, 0.22), kids)


def leg(name, pos, c, front):
    fur = c["fur"]
    lower = c["dark"] if c.get("points") else fur
    paw = c["light"] if c.get("tuxedo") else (c["dark"] if c.get("points") else fur)
    # The hip pivot sits 0.18 above the feet: the shapes reach down to the floor.
    kids = [
        shape(name + "Upper", "Capsule", fur, (0, -0.05, 0), (0.075, 0.06, 0.075)),
        shape(name + "Lower", "Capsule", lower, (0, -0.11, 0), (0.065, 0.06, 0.065)),
        shape(name + "Paw", "Sphere", paw, (0, -0.165, 0.012), (0.075, 0.04, 0.09)),
    ]
    if not front:
        kids.insert(0, shape(name + "Haunch", "Sphere", fur, (0, 0.0, 0), (0.11, 0.13, 0.15)))
    return pivot(name, pos, kids)


def tail(c):
    fur = c["fur"]
    tip = c["dark"] if (c.get("points") or c.get("stripes")) else (c["light"] if c.get("tuxedo") else fur)
    if c.get("patches"):
        tip = c["patches"][0]
    kids = [
        shape("TailBase", "Capsule", fur, (0, 0.035, -0.075), (0.055, 0.085, 0.055), rot=[-62, 0, 0]),
        shape("TailMid", "Capsule", fur, (0, 0.11, -0.16), (0.05, 0.075, 0.05), rot=[-28, 0, 0]),
        shape("TailTip", "Capsule", tip, (0, 0.19, -0.18), (0.048, 0.055, 0.048), rot=[8, 0, 0]),
    ]
    if c.get("stripes"):
        for i, (y, z) in enumerate(((0.06, -0.115), (0.135, -0.17))):
            kids.append(shape("TailRing%d" % i, "Sphere", c["dark"], (0, y, z), (0.06, 0.03, 0.06), shadows=False))
    return pivot("Tail", (0, 0.04, -0.2), kids)


def body(c):
    fur, light, dark = c["fur"], c["light"], c["dark"]
    kids = [
        shape("Torso", "Sphere", fur, (0, 0, 0), (0.25, 0.22, 0.46)),
        shape("Chest", "Sphere", light if (c.get("tuxedo") or c.get("belly")) else fur, (0, -0.01, 0.15),
              (0.2, 0.19, 0.18)),
    ]
    if c.get("belly"):
        kids.append(shape("Belly", "Sphere", light, (0, -0.045, 0.02), (0.2, 0.13, 0.36)))
    if c.get("stripes"):
        for i, z in enumerate((-0.12, -0.04, 0.04, 0.12)):
            kids.append(shape("Stripe%d" % i, "Sphere", dark, (0, 0.07, z), (0.2, 0.085, 0.045), shadows=False))
    if c.get("points"):
        kids.append(shape("Saddle", "Sphere", "#E2CFAF", (0, 0.05, -0.03), (0.2, 0.12, 0.32), shadows=False))
    if c.get("patches"):
        orange, black = c["patches"]
        kids += [
            shape("PatchA", "Sphere", orange, (0.05, 0.05, 0.08), (0.18, 0.13, 0.2), shadows=False),
            shape("PatchB", "Sphere", black, (-0.06, 0.04, -0.1), (0.16, 0.14, 0.18), shadows=False),
            shape("PatchC", "Sphere", orange, (-0.07, 0.02, 0.06), (0.12, 0.12, 0.12), shadows=False),
        ]
    kids += [
        head(c),
        tail(c),
        leg("LegFL", (-0.068, -0.02, 0.14), c, True),
        leg("LegFR", (0.068, -0.02, 0.14), c, True),
        leg("LegBL", (-0.07, -0.02, -0.14), c, False),
        leg("LegBR", (0.07, -0.02, -0.14), c, False),
    ]
    return pivot("Body", (0, 0.2, 0), kids)


# ---------------------------------------------------------------- tasks
# What the cat does to the house: TaskHandeler counts mice, milk, baths, the
# key and coins (and replaces caught mice with this template); CatManager
# makes the resident cry out when an attack lands on it; CatSounds gives the
# cat its footfalls, landings and purr.
def task_components():
    return [{"type": "TaskHandeler", "mouse": "Prefabs/Mouse"},
            {"type": "CatManager"}, {"type": "CatSounds"}]


def template(i, c):
    return {"object": {
        "name": "Cat%d" % (i + 1),
        # Layer 2: the cat's own ground ray and the camera rig's sweep pass it by.
        "layer": 2,
        "components": [
            # Mass 1: the extra gravity in the air is a force, tuned for a body of 1 kg.
            {"type": "PhysicsBody", "mass": 1, "drag": 0, "angularDrag": 0.05,
             "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
            # Resting on its feet: the capsule's bottom is the root's origin.
            {"type": "CapsuleCollider", "radius": 0.14, "height": 0.62, "direction": 2, "center": [0, 0.14, 0.03]},
            {"type": "Animator", "controller": "Animation/cat", "animatePhysics": True},
            {"type": "AudioSource"},
            {"type": "AnimalController", "jumpPower": c["jump"], "groundCheckDistance": 0.6,
             "gravityMultiplier": 2, "moveSpeedMultiplier": c["move"], "animSpeedMultiplier": c["move"],
             "movingTurnSpeed": 360, "stationaryTurnSpeed": 540},
        ] + task_components(),
        "children": [body(c)],
    }}


# The playground's kitten: the two simple movers on a small grey-and-white
# kitten. It slides by its keys (no root motion) while its legs play the
# kitten controller's blend, and hops on "Jump" with one push of force.
KITTEN = dict(name="Kitten", fur="#C9CDD3", light="#FFFFFF", dark="#9AA0A8", eyes="#6FB7E8",
              tuxedo=True, nose=NOSE_PINK)
KITTEN_SCALE = 0.62


def kitten():
    b = body(KITTEN)
    b["position"] = [0, round(0.2 * KITTEN_SCALE, 4), 0]
    b["scale"] = [KITTEN_SCALE] * 3
    r = 0.14 * KITTEN_SCALE
    return {"object": {
        "name": "Kitten",
        "layer": 2,
        "components": [
            {"type": "PhysicsBody", "mass": 0.8, "drag": 0, "angularDrag": 0.05,
             "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
            {"type": "CapsuleCollider", "radius": round(r, 4), "height": round(0.62 * KITTEN_SCALE, 4),
             "direction": 2, "center": [0, round(r, 4), round(0.03 * KITTEN_SCALE, 4)]},
            {"type": "Animator", "controller": "Animation/kitten", "applyRootMotion": False},
            {"type": "KittenJump", "walkspeed": 1.2, "jumpheight": 100},
            {"type": "kittenMovement"},
        ],
        "children": [b],
    }}


def write(name, obj):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, c in enumerate(COATS):
        write("Cat%d" % (i + 1), template(i, c))
    write("CatKitten", kitten())


if __name__ == "__main__":
    main()
