#!/usr/bin/env python3
"""Writes the house, its task targets and the twenty level templates.

    tools/house/gen-house.py [ASSET_DIR]      (default: assets/ next to tools/)

The layout lives here as code so rooms, furniture and level content can be
moved by editing numbers rather than thousands of lines of JSON:

    assets/prefabs/MainEnviornment.json      the furnished house and garden
    assets/prefabs/Targets/*.json            one of each task target, for the icons
    assets/prefabs/Broken/*.json             what a broken target leaves behind
    assets/prefabs/Mouse.json                the replacement mouse
    assets/prefabs/Levels/Level1..20.json    the level templates

Plan (metres, y up, +z north). The house is x -8..8, z -6..6, walls 2.6 m
high with no ceiling, so the orbiting camera sees in from above:

      z=6  +-----------------+-----------------+
           |   living room   |     kitchen     |
           |  TV  sofa shelf | counters table  |
      z=0  +-------+--- ---- +---- ---+--------+
           |bedroom|  hallway  |  bathroom     |
           |       |  garbage  |    bath       |
      z=-6 +-------+---door----+---------------+
           |           garden (fenced)         |
      z=-12+-------------- gate ---------------+

Floors carry the tag "Ground". Walls and furniture are static colliders; the
loose things (crockery, books, the TV) have bodies. The cat is about 0.25 m
tall and jumps about 1 m, so every surface a target stands on can be reached
in hops: floor -> chair 0.45 -> table 0.76, floor -> counter 0.9 -> shelf 1.55.
"""
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")

WALL_H = 2.6
WALL_T = 0.2

# Warm, flat colours.
C = dict(
    wall="#F3E3C8", wallIn="#EEDBBE", trim="#FFF6E8", livingFloor="#C9935E", kitchenFloor="#E9DFCF",
    bathFloor="#CFE6EC", bedFloor="#B9A2C8", hallFloor="#B98556", grass="#8CC063", grassDark="#79AD55",
    meadow="#9CC774", wood="#B07A4A", darkWood="#7A5233", lightWood="#D6A772", cream="#F2E4CC",
    sofa="#4F7CA8", sofaDark="#3F6790", pillow="#F2C14E", rug="#C2503C", rugInner="#E8A04A",
    tvBlack="#22262B", screen="#33414F", white="#F7F5F0", steel="#A7ADB2", counter="#F4EFE6",
    worktop="#8C8C8C", fridge="#F9F9F9", red="#D64541", tile="#FFFFFF", water="#8FD3E8",
    bedFrame="#8E5B3A", sheet="#F5EFE6", blanket="#6FA8C9", pillowW="#FFFFFF", wardrobe="#A8744A",
    fence="#E8D2A8", fencePost="#C9A878", trunk="#7A5233", leaves="#5DA24F", leaves2="#4E9A4A",
    path="#D8CDB8", flower1="#E74C3C", flower2="#F1C40F", flower3="#E67E22", flower4="#E8A0C8",
    bin="#5E8C61", binLid="#4B7350", mat="#F2C14E", matStripe="#3A3A3A", gold="#F5C518",
    marker="#FFD23F", mouse="#9E9A94", mouseEar="#E8A0A8", milk="#FFFDF5", bowl="#3498DB",
)

BOOKS = ["#C0392B", "#2980B9", "#27AE60", "#F39C12", "#8E44AD", "#ECE1C8", "#16A085", "#D35400"]


# ---------------------------------------------------------------- task behaviours
# The behaviours that turn what the cat does into task progress, kept here so
# the layout below only says where they go: BrokenThings on every breakable
# target, on the TV (which wakes the resident) and on the garbage area;
# CharacterAnimation on the resident, who walks off once woken.
RESIDENT_REF = "MainEnviornment/LivingRoom/Resident"


def broken_things(character=None):
    b = {"type": "BrokenThings"}
    if character:
        b["character"] = {"ref": character}
    return b


def character_animation(can_walk=True):
    return {"type": "CharacterAnimation", "canWalk": can_walk}


# ---------------------------------------------------------------- building blocks
def r3(v):
    return [round(float(x), 4) for x in v]


def node(name, pos=None, rot=None, scale=None, tag=None, comps=None, kids=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is False:
        o["active"] = False
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        o["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if kids:
        o["children"] = kids
    return o


def mesh(shape, color, cast=True):
    m = {"type": "MeshRenderer", "mesh": shape, "color": color}
    if not cast:
        m["castShadows"] = False
    return m


def box_col(size=None, center=None, trigger=False):
    c = {"type": "BoxCollider"}
    if center is not None:
        c["center"] = r3(center)
    if size is not None:
        c["size"] = r3(size)
    if trigger:
        c["isTrigger"] = True
    return c


def sphere_col(radius, center=None, trigger=False):
    c = {"type": "SphereCollider", "radius": radius}
    if center is not None:
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def body(mass, kinematic=False, freeze=False, drag=0.0):
    b = {"type": "PhysicsBody", "mass": mass}
    if drag:
        b["drag"] = drag
    if kinematic:
        b["isKinematic"] = True
        b["useGravity"] = False
    if freeze:
        b.update(freezeRotationX=True, freezeRotationY=True, freezeRotationZ=True)
    return b


def part(name, shape, pos, size, color, rot=None, solid=False, cast=True, tag=None):
    """A shape scaled to `size`; `solid` gives it a collider of the same box."""
    comps = [mesh(shape, color, cast)]
    if solid:
        comps.append(box_col())
    return node(name, pos, rot, size, tag, comps)


def group(name, pos, yaw=0.0, kids=None, comps=None, tag=None):
    return node(name, pos, [0, yaw, 0], None, tag, comps, kids)


# A surface a target can stand on: center x, top y, center z, half sizes.
SURFACES = {}


def surface(key, x, y, z, hx, hz):
    SURFACES[key] = (x, y, z, hx, hz)


def on(key, u=0.0, v=0.0, lift=0.0):
    """A point on a surface; u, v in -1..1 across its half sizes."""
    x, y, z, hx, hz = SURFACES[key]
    return [x + u * hx, y + lift, z + v * hz]


# ---------------------------------------------------------------- walls and floors
def wall_x(name, z, x0, x1, doors=(), color=C["wall"]):
    """A wall along x at z from x0 to x1, with door gaps (a, b) and lintels."""
    out, cur = [], x0
    for i, (a, b) in enumerate(sorted(doors)):
        if a > cur:
            out.append(part(f"{name}{len(out)}", "Box", [(cur + a) / 2, WALL_H / 2, z], [a - cur, WALL_H, WALL_T], color, solid=True))
        out.append(part(f"{name}Lintel{i}", "Box", [(a + b) / 2, 2.35, z], [b - a, 0.5, WALL_T], color, solid=True))
        cur = b
    if x1 > cur:
        out.append(part(f"{name}{len(out)}", "Box", [(cur + x1) / 2, WALL_H / 2, z], [x1 - cur, WALL_H, WALL_T], color, solid=True))
    return out


def wall_z(name, x, z0, z1, doors=(), color=C["wall"]):
    out, cur = [], z0
    for i, (a, b) in enumerate(sorted(doors)):
        if a > cur:
            out.append(part(f"{name}{len(out)}", "Box", [x, WALL_H / 2, (cur + a) / 2], [WALL_T, WALL_H, a - cur], color, solid=True))
        out.append(part(f"{name}Lintel{i}", "Box", [x, 2.35, (a + b) / 2], [WALL_T, 0.5, b - a], color, solid=True))
        cur = b
    if z1 > cur:
        out.append(part(f"{name}{len(out)}", "Box", [x, WALL_H / 2, (cur + z1) / 2], [WALL_T, WALL_H, z1 - cur], color, solid=True))
    return out


FLOOR_DEPTH = 1.0  # metres of solid under a floor's top
FLOOR_BOXES = []   # each floor's footprint, for the solid under it


def floor(name, x0, x1, z0, z1, color):
    # Nothing lies under a floor, so it casts no shadow.
    FLOOR_BOXES.append((name, x0, x1, z0, z1))
    return part(name, "Box", [(x0 + x1) / 2, -0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0], color, solid=True,
                cast=False, tag="Ground")


def under_floors():
    """The floors are 10 cm thick; a block under each makes it solid a metre
    down, so a cat pressed hard into something (a slot, a crowd of
    furniture) is pushed out upwards, never out through a floor's underside.
    They come last in the house: the cat and everything that falls meet only
    the floors' tops, and the physics meets the rest in the order it did."""
    deep = FLOOR_DEPTH - 0.1
    return group("UnderFloors", [0, 0, 0], kids=[
        node(name + "Under", [(x0 + x1) / 2, -0.1 - deep / 2, (z0 + z1) / 2], None, [x1 - x0, deep, z1 - z0], None,
             [box_col()]) for name, x0, x1, z0, z1 in FLOOR_BOXES])


def walls():
    h = WALL_T / 2
    kids = []
    # Outer walls; the front door opens from the hallway to the garden.
    kids += wall_x("WallNorth", 6, -8 - h, 8 + h)
    kids += wall_x("WallSouth", -6, -8 - h, 8 + h, doors=[(-0.7, 0.7)])
    kids += wall_z("WallWest", -8, -6 + h, 6 - h)
    kids += wall_z("WallEast", 8, -6 + h, 6 - h)
    # Inside: living room | kitchen, hallway to both, bedroom and bathroom doors.
    kids += wall_x("WallMiddle", 0, -8 + h, 8 - h, doors=[(-1.75, -0.35), (0.35, 1.75)], color=C["wallIn"])
    kids += wall_z("WallLivingKitchen", 0, 0 + h, 6 - h, doors=[(2.0, 3.8)], color=C["wallIn"])
    kids += wall_z("WallBedroom", -2, -6 + h, 0 - h, doors=[(-3.4, -2.0)], color=C["wallIn"])
    kids += wall_z("WallBathroom", 2, -6 + h, 0 - h, doors=[(-2.6, -1.2)], color=C["wallIn"])
    # Invisible walls on top of the outer walls where no garden lies beyond:
    # a cat leaping from the fridge or a wall shelf comes higher than the
    # walls, and over one of them there is nothing to land on.
    top, rise = WALL_H + 0.95, 1.9
    for name, pos, size in (("BoundaryNorth", [0, top, 6], [16 + WALL_T, rise, WALL_T]),
                            ("BoundaryHouseWest", [-8, top, 0], [WALL_T, rise, 12]),
                            ("BoundaryHouseEast", [8, top, 0], [WALL_T, rise, 12])):
        kids.append(node(name, pos, None, size, None, [box_col()]))
    return group("Walls", [0, 0, 0], kids=kids)


def trims():
    """Skirting boards and windows: visual only, drawn on the walls' room faces."""
    k = []
    # Windows on the outer walls: pale glass panes with white frames.
    def window(name, x, z, along_x, w=1.6, y=1.55, hgt=1.1):
        sz = [w, hgt, 0.24] if along_x else [0.24, hgt, w]
        fr = [w + 0.12, hgt + 0.12, 0.22] if along_x else [0.22, hgt + 0.12, w + 0.12]
        k.append(part(name + "Frame", "Box", [x, y, z], fr, C["trim"]))
        k.append(part(name, "Box", [x, y, z], sz, "#BFE3F5"))
    window("WindowLiving", -5.0, 6, True, 1.6)
    window("WindowKitchen", 4.0, 6, True)
    window("WindowLivingWest", -8, 3.2, False)
    window("WindowKitchenEast", 8, 3.4, False, 1.2)
    window("WindowBed", -8, -3.0, False)
    window("WindowBedSouth", -5.0, -6, True, 1.4)
    window("WindowBath", 8, -2.0, False, 1.0, 1.7, 0.7)
    window("WindowBathSouth", 6.4, -6, True, 1.0)
    return group("Windows", [0, 0, 0], kids=k)


def floors():
    FLOOR_BOXES.clear()  # the house may be built more than once a run
    k = [
        floor("FloorLiving", -8, 0, 0, 6, C["livingFloor"]),
        floor("FloorKitchen", 0, 8, 0, 6, C["kitchenFloor"]),
        floor("FloorBedroom", -8, -2, -6, 0, C["bedFloor"]),
        floor("FloorHallway", -2, 2, -6, 0, C["hallFloor"]),
        floor("FloorBathroom", 2, 8, -6, 0, C["bathFloor"]),
        floor("FloorGarden", -8.3, 8.3, -12.3, -6, C["grass"]),
    ]
    # Plank seams and tile grout as thin strips, so the rooms read apart.
    for i in range(1, 13):
        k.append(part("Seam", "Box", [-8 + i * 0.62, 0.002, 3], [0.02, 0.004, 6], "#A97A4B", cast=False))
    for i in range(1, 8):
        k.append(part("Grout", "Box", [i, 0.002, 3], [0.02, 0.004, 6], "#CFC3B0", cast=False))
    for i in range(1, 6):
        k.append(part("Grout", "Box", [4, 0.002, i], [8, 0.004, 0.02], "#CFC3B0", cast=False))
    for i in range(1, 12):
        k.append(part("Grout", "Box", [2 + i * 0.5, 0.002, -3], [0.015, 0.004, 6], "#A9CAD3", cast=False))
    for i in range(1, 12):
        k.append(part("Grout", "Box", [5, 0.002, -6 + i * 0.5], [6, 0.004, 0.015], "#A9CAD3", cast=False))
    # A meadow beyond the fence, so the house does not float in the sky.
    k.append(part("Meadow", "Box", [0, -0.15, -3], [60, 0.1, 50], C["meadow"], cast=False))
    return group("Floors", [0, 0, 0], kids=k)


def skirting():
    k = []
    def sk(x0, x1, z, col=C["trim"]):
        k.append(part("Skirting", "Box", [(x0 + x1) / 2, 0.06, z], [x1 - x0, 0.12, 0.03], col, cast=False))
    sk(-7.9, -0.1, 5.885); sk(0.1, 7.9, 5.885)
    return group("Skirting", [0, 0, 0], kids=k)


# ---------------------------------------------------------------- furniture
def table(name, pos, size, top, legs, yaw=0.0, key=None):
    sx, sy, sz = size
    kids = [part("Top", "RoundedBox", [0, sy - 0.04, 0], [sx, 0.08, sz], top, solid=True)]
    # Legs less than a cat and a half apart make a slot the cat pushes into
    # and sticks in: under a small table the cat meets one block instead.
    narrow = min(sx, sz) - 0.16 - 0.07 < 0.45
    for i in range(4):
        x = (0.5 if i & 1 else -0.5) * (sx - 0.16)
        z = (0.5 if i & 2 else -0.5) * (sz - 0.16)
        kids.append(part("Leg", "Cylinder", [x, (sy - 0.08) / 2, z], [0.07, sy - 0.08, 0.07], legs, solid=not narrow))
    if narrow:
        kids.append(node("Under", [0, (sy - 0.08) / 2, 0], None, [sx - 0.09, sy - 0.08, sz - 0.09], None, [box_col()]))
    if key:
        hx, hz = (sx, sz) if abs(yaw) % 180 == 0 else (sz, sx)
        surface(key, pos[0], sy, pos[2], hx / 2 - 0.1, hz / 2 - 0.1)
    return group(name, pos, yaw, kids)


def chair(pos, yaw, wood, cushion):
    kids = [part("Seat", "RoundedBox", [0, 0.43, 0], [0.45, 0.06, 0.45], wood, solid=True),
            part("Cushion", "RoundedBox", [0, 0.48, 0], [0.4, 0.05, 0.4], cushion),
            part("Back", "RoundedBox", [0, 0.8, -0.2], [0.45, 0.6, 0.05], wood, solid=True)]
    for i in range(4):
        x, z = (0.18 if i & 1 else -0.18), (0.18 if i & 2 else -0.18)
        kids.append(part("Leg", "Cylinder", [x, 0.2, z], [0.05, 0.4, 0.05], wood))
    # The cat meets the space under the seat as one block: the legs stand
    # just a cat's width apart, and a cat that pushed in between them
    # stuck there.
    kids.append(node("Under", [0, 0.2, 0], None, [0.41, 0.4, 0.41], None, [box_col()]))
    return group("Chair", pos, yaw, kids)


def plant(name, pos, height=0.8):
    kids = [part("Pot", "Cylinder", [0, 0.2, 0], [0.4, 0.4, 0.4], "#C8643C", solid=True),
            part("Soil", "Cylinder", [0, 0.39, 0], [0.36, 0.03, 0.36], "#5A3A24")]
    for i in range(5):
        a = i * 1.256
        h = 0.5 + height * (0.5 + 0.1 * i)
        kids.append(part("Leaves", "Sphere", [0.14 * math.cos(a), h, 0.14 * math.sin(a)], [0.38 - 0.03 * i] * 3,
                         C["leaves"] if i % 2 else "#62B356"))
    return group(name, pos, 0, kids)


def shelf_unit(name, pos, yaw, width, boards, depth, frame, back, key=None, books=True, seed=1):
    """Open shelves with boards at the given heights; books fill part of each."""
    rnd = random.Random(seed)
    top = boards[-1]
    kids = [part("SideL", "Box", [-width / 2, top / 2 + 0.02, 0], [0.05, top + 0.04, depth], frame, solid=True),
            part("SideR", "Box", [width / 2, top / 2 + 0.02, 0], [0.05, top + 0.04, depth], frame, solid=True),
            part("BackPanel", "Box", [0, top / 2 + 0.02, -depth / 2 + 0.01], [width, top + 0.04, 0.02], back, solid=True)]
    for i, y in enumerate(boards):
        kids.append(part(f"Board{i}", "Box", [0, y - 0.02, 0], [width - 0.05, 0.04, depth - 0.02], frame, solid=True))
        if key:
            surface(f"{key}{i}", 0, y, 0, width / 2 - 0.1, depth / 2 - 0.08)
        if books and i < len(boards) - 1:
            gap = boards[i + 1] - y
            x = -width / 2 + 0.06
            # Books on the left part of each board; the right part stays free
            # for the cat to sit on and for task targets.
            for b in range(rnd.randint(4, 7)):
                h = min(gap - 0.06, 0.22 + 0.12 * rnd.random())
                w = 0.05 + 0.03 * rnd.random()
                tilt = 6 if b % 5 == 4 else 0
                kids.append(part("Book", "Box", [x + w / 2, y + h / 2, 0.02], [w, h, depth * 0.7],
                                 BOOKS[rnd.randrange(len(BOOKS))], rot=[0, 0, tilt]))
                x += w + 0.008
    g = group(name, pos, yaw, kids)
    if key:
        # Shelf surfaces in world space (the unit is turned by 0 or 180 / +-90).
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        for i, y in enumerate(boards):
            _, _, _, hx, hz = SURFACES[f"{key}{i}"]
            # Keep targets on the free right-hand part (local +x half).
            lx = width / 4
            wx = pos[0] + c * lx
            wz = pos[2] - s * lx
            if abs(s) > 0.5:
                SURFACES[f"{key}{i}"] = (wx, y, wz, hz, hx / 2)
            else:
                SURFACES[f"{key}{i}"] = (wx, y, wz, hx / 2, hz)
    return g


def living_room():
    k = []
    k.append(part("Rug", "RoundedBox", [-5.2, 0.01, 3.0], [3.6, 0.02, 2.8], C["rug"], cast=False))
    k.append(part("RugInner", "RoundedBox", [-5.2, 0.02, 3.0], [3.0, 0.02, 2.2], C["rugInner"], cast=False))
    # TV on a low cabinet against the west wall, facing the sofa.
    cab = group("TVCabinet", [-7.6, 0, 3.0], 90, [
        part("Cabinet", "RoundedBox", [0, 0.25, 0], [1.8, 0.5, 0.5], C["darkWood"], solid=True),
        part("DoorL", "Box", [-0.45, 0.25, 0.255], [0.85, 0.4, 0.02], C["wood"]),
        part("DoorR", "Box", [0.45, 0.25, 0.255], [0.85, 0.4, 0.02], C["wood"]),
    ])
    k.append(cab)
    # The TV stands loose on the cabinet: the cat can push it off, which wakes
    # whoever is watching.
    k.append(group("TV", [-7.6, 0.5, 2.9], 90, [
        part("Foot", "RoundedBox", [0, 0.02, 0], [0.5, 0.04, 0.25], C["tvBlack"]),
        part("Neck", "Cylinder", [0, 0.1, 0], [0.07, 0.14, 0.07], C["tvBlack"]),
        part("Screen", "RoundedBox", [0, 0.55, 0], [1.3, 0.76, 0.07], C["tvBlack"]),
        part("Glass", "Box", [0, 0.55, 0.037], [1.2, 0.66, 0.01], C["screen"]),
        part("Glow", "Box", [-0.25, 0.65, 0.043], [0.4, 0.2, 0.005], "#4F6E8A"),
    ], comps=[body(3.0), box_col([1.3, 0.9, 0.25], [0, 0.45, 0]),
              {"type": "AudioSource", "clip": "Sounds/break"}, broken_things(RESIDENT_REF)], tag="TV"))
    # Sofa facing the TV.
    sofa = [part("Base", "RoundedBox", [0, 0.22, 0], [2.4, 0.36, 0.9], C["sofaDark"], solid=True),
            part("Back", "RoundedBox", [0, 0.62, -0.34], [2.4, 0.6, 0.22], C["sofa"], solid=True)]
    for sx in (-1.1, 1.1):
        sofa.append(part("Arm", "RoundedBox", [sx, 0.5, 0], [0.22, 0.4, 0.9], C["sofa"], solid=True))
    for cx in (-0.5, 0.5):
        sofa.append(part("Cushion", "RoundedBox", [cx, 0.45, 0.05], [0.95, 0.14, 0.72], C["sofa"]))
    sofa.append(part("Pillow", "RoundedBox", [-0.75, 0.66, -0.14], [0.38, 0.32, 0.12], C["pillow"], rot=[0, 0, 10]))
    sofa.append(part("Pillow2", "RoundedBox", [0.75, 0.66, -0.14], [0.38, 0.32, 0.12], "#E2725B", rot=[0, 0, -8]))
    k.append(group("Sofa", [-3.6, 0, 3.0], -90, sofa))
    surface("sofa", -3.55, 0.52, 3.0, 0.2, 0.8)
    k.append(table("CoffeeTable", [-5.4, 0, 3.0], [0.8, 0.42, 1.3], C["wood"], C["darkWood"], key="coffeeTable"))
    # Tall bookshelf on the north wall, side table and lamp, an armchair.
    # The second board holds a task's key: the board above it stands clear of
    # a jump's highest point, so a cat can leap in rather than bump its head,
    # and the boards are deep enough for a whole cat to stand on.
    k.append(shelf_unit("Bookshelf", [-2.0, 0, 5.64], 180, 1.4, [0.06, 0.55, 1.5, 2.0], 0.5, C["darkWood"],
                        C["wood"], key="bookshelf", seed=3))
    # The low shelf in the corner and the plant against its end: set apart,
    # the two and the walls made nooks a cat wedged its nose into.
    k.append(shelf_unit("LowShelf", [-7.07, 0, 5.70], 180, 1.6, [0.06, 0.45, 0.9], 0.36, C["wood"], C["lightWood"],
                        key="lowShelf", seed=5))
    # Against the north wall, well clear of the sofa's end: a cat's width
    # from it, the gap held a cat.
    k.append(table("SideTable", [-3.6, 0, 6 - WALL_T / 2 - 0.25], [0.5, 0.55, 0.5], C["lightWood"], C["darkWood"], key="sideTable"))
    # The lamp stands right in the corner, its base against both walls: a
    # cat's width from the bookshelf or the walls, its pole made a slot the
    # cat wedged into.
    k.append(group("FloorLamp", [-WALL_T / 2 - 0.175, 0, 6 - WALL_T / 2 - 0.175], 0, [
        part("Base", "Cylinder", [0, 0.02, 0], [0.35, 0.04, 0.35], "#333333", solid=True),
        part("Pole", "Cylinder", [0, 0.8, 0], [0.04, 1.6, 0.04], "#333333", solid=True),
        part("Shade", "Cone", [0, 1.65, 0], [0.5, 0.4, 0.5], "#F7E3B5"),
    ]))
    arm = [part("Base", "RoundedBox", [0, 0.22, 0], [0.85, 0.36, 0.8], "#9B59B6", solid=True),
           part("Back", "RoundedBox", [0, 0.6, -0.32], [0.85, 0.55, 0.18], "#8E44AD", solid=True),
           part("ArmL", "RoundedBox", [-0.38, 0.48, 0], [0.14, 0.3, 0.8], "#8E44AD", solid=True),
           part("ArmR", "RoundedBox", [0.38, 0.48, 0], [0.14, 0.3, 0.8], "#8E44AD", solid=True),
           part("Cushion", "RoundedBox", [0, 0.44, 0.04], [0.6, 0.1, 0.62], "#A569BD")]
    k.append(group("Armchair", [-5.4, 0, 1.2], 0, arm))
    k.append(plant("PlantLiving", [-6.03, 0, 5.68], 0.9))
    # Against the kitchen wall: 0.2 m off it, the pot made a slot narrower
    # than the cat, which a cat pressed into and sank.
    k.append(plant("PlantLiving2", [-WALL_T / 2 - 0.2, 0, 1.5], 0.6))
    # Pictures on the north wall (flat boards, visual only).
    k.append(part("Picture", "Box", [-3.4, 1.75, 5.88], [0.7, 0.5, 0.03], "#6C8EBF"))
    k.append(part("PictureFrame", "Box", [-3.4, 1.75, 5.885], [0.8, 0.6, 0.02], C["trim"]))
    k.append(part("Picture2", "Box", [-6.9, 1.7, 5.88], [0.5, 0.5, 0.03], "#E3A857"))
    k.append(resident())
    k.append(node("ResidentPath", comps=[{"type": "WaypointPath"}],
                  kids=[node(f"Point{i}", [x, 0, z]) for i, (x, z) in enumerate(RESIDENT_WALK)]))
    # A cat bed in the corner by the kitchen door, clear of the way into the
    # hallway, and against the wall: no slot a cat's width behind it.
    k.append(part("CatBed", "Cylinder", [-0.55, 0.08, 4.4], [0.8, 0.16, 0.8], "#C0392B", solid=True))
    k.append(part("CatBedCushion", "Cylinder", [-0.55, 0.15, 4.4], [0.66, 0.06, 0.66], "#F5D6C6"))
    return group("LivingRoom", [0, 0, 0], kids=k)


# Where the resident walks once woken: off the sofa, round it and out into
# the hallway, where it stops.
RESIDENT_WALK = [(-4.4, 3.0), (-4.5, 1.5), (-2.4, 1.2), (-1.1, 1.0), (-1.0, 0.0), (-0.9, -1.6), (-0.8, -2.4)]


def resident():
    """The human resident, built standing (the animator seats it on the sofa).

    Parts are the ones the resident's clips animate: Torso (the hips' pivot,
    carrying everything), Head, ArmL, ArmR (shoulder pivots), LegL, LegR (hip
    pivots). Sitting lowers the torso and swings the legs forward.
    """
    skin, shirt, trousers, hair = "#F1C27D", "#3F8FD2", "#34495E", "#5A3A24"
    head = node("Head", [0, 0.62, 0], kids=[
        part("Face", "Sphere", [0, 0.13, 0], [0.26, 0.28, 0.26], skin),
        part("Hair", "Sphere", [0, 0.2, -0.03], [0.28, 0.2, 0.27], hair),
        part("EyeL", "Sphere", [-0.055, 0.15, 0.12], [0.035] * 3, "#2B2B2B"),
        part("EyeR", "Sphere", [0.055, 0.15, 0.12], [0.035] * 3, "#2B2B2B"),
        part("Nose", "Sphere", [0, 0.11, 0.13], [0.04] * 3, "#E0A872")])
    def arm(name, x):
        return node(name, [x, 0.55, 0], kids=[
            part("Sleeve", "Capsule", [0, -0.24, 0], [0.11, 0.24, 0.11], shirt),
            part("Hand", "Sphere", [0, -0.5, 0], [0.09] * 3, skin)])
    def leg(name, x):
        return node(name, [x, 0, 0], kids=[
            part("Trouser", "Capsule", [0, -0.44, 0], [0.15, 0.42, 0.15], trousers),
            part("Shoe", "RoundedBox", [0, -0.9, 0.05], [0.13, 0.08, 0.24], "#2B2B2B")])
    torso = node("Torso", [0, 0.95, 0], kids=[
        part("Chest", "RoundedBox", [0, 0.3, 0], [0.46, 0.6, 0.26], shirt),
        part("Belt", "Box", [0, 0.02, 0], [0.44, 0.06, 0.25], "#7A5233"),
        head, arm("ArmL", -0.3), arm("ArmR", 0.3), leg("LegL", -0.12), leg("LegR", 0.12)])
    # The walk waits until the resident is woken: the follower starts disabled.
    return node("Resident", [-3.55, 0, 3.0], [0, -90, 0], tag="Humen", comps=[
        {"type": "Animator", "controller": "Animation/resident"},
        {"type": "AudioSource", "clip": "Sounds/resident_cry"},
        box_col([0.55, 1.3, 0.6], [0, 0.65, 0.1]),
        {"type": "PathFollower", "enabled": False, "path": {"ref": "MainEnviornment/LivingRoom/ResidentPath"},
         "speed": 0.8, "loop": False}, character_animation()], kids=[torso])


def crockery_shelf(name, pos, yaw, key):
    """A dresser: cupboard below, open shelves with plates and cups above."""
    kids = [part("Cupboard", "Box", [0, 0.42, 0], [1.2, 0.84, 0.45], "#7FB7BE", solid=True),
            part("Worktop", "Box", [0, 0.86, 0.0], [1.24, 0.04, 0.47], C["lightWood"], solid=True)]
    for dx in (-0.3, 0.3):
        kids.append(part("Door", "Box", [dx, 0.42, 0.23], [0.56, 0.7, 0.02], "#9ACFD5"))
        kids.append(part("Knob", "Sphere", [dx + (0.2 if dx < 0 else -0.2), 0.5, 0.25], [0.04] * 3, C["white"]))
    kids.append(part("Back", "Box", [0, 1.45, -0.2], [1.2, 1.15, 0.03], "#9ACFD5", solid=True))
    kids.append(part("SideL", "Box", [-0.59, 1.45, -0.08], [0.03, 1.15, 0.25], "#7FB7BE", solid=True))
    kids.append(part("SideR", "Box", [0.59, 1.45, -0.08], [0.03, 1.15, 0.25], "#7FB7BE", solid=True))
    for i, y in enumerate((1.35, 1.85)):
        kids.append(part(f"Board{i}", "Box", [0, y - 0.015, -0.08], [1.15, 0.03, 0.25], "#7FB7BE", solid=True))
        # Plates stand in a row on the back half, leaning against the back.
        for j in range(4):
            kids.append(part("Plate", "Cylinder", [-0.45 + j * 0.12, y + 0.11, -0.16], [0.22, 0.02, 0.22],
                             C["white"] if j % 2 else "#F5E6C8", rot=[80, 0, 0]))
    surface(key + "Top", pos[0], 0.88, pos[2], 0.3, 0.1)
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for i, y in enumerate((1.35, 1.85)):
        # The right-hand part of each board is free.
        lx, lz = 0.3, 0.0
        surface(f"{key}{i}", pos[0] + c * lx + s * lz, y, pos[2] - s * lx + c * lz, 0.12, 0.12)
    if abs(s) > 0.5:
        x, y, z, hx, hz = SURFACES[key + "Top"]
        SURFACES[key + "Top"] = (x, y, z, hz, hx)
    return group(name, pos, yaw, kids)


def kitchen():
    k = []
    # Counters along the north wall with a sink and a stove.
    for i in range(6):
        x = 1.2 + i * 0.9
        cab = [part("Cabinet", "Box", [0, 0.42, 0], [0.88, 0.84, 0.58], C["counter"], solid=True),
               part("Worktop", "Box", [0, 0.87, 0.02], [0.9, 0.06, 0.62], C["worktop"], solid=True),
               part("Handle", "Cylinder", [0, 0.7, 0.3], [0.03, 0.3, 0.03], "#555555", rot=[0, 0, 90])]
        if i == 2:
            cab.append(part("Sink", "Box", [0, 0.901, 0.02], [0.5, 0.005, 0.4], C["steel"], cast=False))
            cab.append(part("Tap", "Cylinder", [0, 1.0, -0.2], [0.04, 0.22, 0.04], C["steel"]))
        if i == 4:
            for dx in (-0.2, 0.2):
                for dz in (-0.12, 0.16):
                    cab.append(part("Hob", "Cylinder", [dx, 0.901, dz], [0.2, 0.005, 0.2], "#333333", cast=False))
        k.append(group("Counter", [x, 0, 5.6], 180, cab))
    surface("counterNorth", 3.45, 0.9, 5.58, 2.3, 0.18)
    # Counters along the east wall.
    for i in range(2):
        z = 3.7 - i * 0.9
        k.append(group("CounterEast", [7.6, 0, z], -90, [
            part("Cabinet", "Box", [0, 0.42, 0], [0.88, 0.84, 0.58], C["counter"], solid=True),
            part("Worktop", "Box", [0, 0.87, 0.02], [0.9, 0.06, 0.62], C["worktop"], solid=True),
            part("Handle", "Cylinder", [0, 0.7, 0.3], [0.03, 0.3, 0.03], "#555555", rot=[0, 0, 90])]))
    surface("counterEast", 7.58, 0.9, 3.25, 0.18, 0.8)
    # Wall shelves with crockery above the north counters.
    shelf = []
    for i, x in enumerate((2.2, 4.6)):
        shelf.append(part(f"WallShelf{i}", "Box", [x, 1.55, 5.73], [1.6, 0.04, 0.3], C["lightWood"], solid=True))
        for j in range(5):
            shelf.append(part("Bowl", "Sphere", [x - 0.6 + j * 0.3, 1.6, 5.78], [0.16, 0.08, 0.16],
                              ["#E74C3C", "#F1C40F", "#3498DB", "#FFFFFF", "#9BC53D"][j]))
        surface(f"wallShelf{i}", x + 0.55, 1.57, 5.72, 0.2, 0.04)
    k.append(group("WallShelves", [0, 0, 0], kids=shelf))
    # Fridge square in the north-east corner: set at an angle, it left a
    # narrowing nook either side where a cat wedged itself off the floor.
    k.append(group("Fridge", [8 - WALL_T / 2 - 0.375, 0, 6 - WALL_T / 2 - 0.35], 180, [
        part("Body", "RoundedBox", [0, 0.95, 0], [0.75, 1.9, 0.7], C["fridge"], solid=True),
        part("Gap", "Box", [0, 1.25, 0.351], [0.73, 0.02, 0.01], "#BBBBBB"),
        part("Handle", "Cylinder", [0.28, 0.8, 0.38], [0.04, 0.35, 0.04], "#9A9A9A"),
        part("Handle2", "Cylinder", [0.28, 1.55, 0.38], [0.04, 0.35, 0.04], "#9A9A9A")]))
    # Dining table with a chair either side, pushed in to the table's edge:
    # four chairs, or chairs pulled out, left gaps a cat's width between
    # them and the legs, and the space under the table a maze of them.
    k.append(table("DiningTable", [4.2, 0, 2.2], [1.7, 0.76, 1.0], C["wood"], C["darkWood"], key="diningTable"))
    for far in (False, True):
        k.append(chair([4.2, 0, 2.905 if far else 1.495], 180 if far else 0, C["darkWood"], "#E2725B"))
    k.append(part("TableRunner", "Box", [4.2, 0.765, 2.2], [1.2, 0.01, 0.3], "#E8A04A", cast=False))
    # The crockery dresser against the living-room wall.
    k.append(crockery_shelf("Dresser", [0.36, 0, 1.1], 90, "dresser"))
    # Food and water bowls by the fridge.
    # Against the wall: half a metre out, a cat lay wedged between it and
    # the wall, its back on the rim and its nose on the wall.
    k.append(part("WaterBowl", "Cylinder", [6.4, 0.04, WALL_T / 2 + 0.17], [0.3, 0.08, 0.3], "#27AE60", solid=True))
    k.append(part("Water", "Cylinder", [6.4, 0.081, WALL_T / 2 + 0.17], [0.24, 0.005, 0.24], C["water"], cast=False))
    k.append(part("KitchenMat", "RoundedBox", [3.45, 0.01, 4.8], [2.6, 0.02, 0.7], "#D98E5F", cast=False))
    # Things on the worktops.
    k.append(part("Kettle", "Sphere", [1.3, 1.02, 5.6], [0.22, 0.24, 0.22], C["red"]))
    k.append(part("Toaster", "RoundedBox", [2.0, 1.0, 5.65], [0.3, 0.2, 0.2], "#BDC3C7"))
    for i, col in enumerate(("#E74C3C", "#F1C40F", "#E67E22")):
        k.append(part("Jar", "Cylinder", [7.65, 1.0, 3.95 - i * 0.18], [0.12, 0.2, 0.12], col))
    return group("Kitchen", [0, 0, 0], kids=k)


def bathroom():
    k = []
    # The bath against the east wall: rim walls and a floor, so the cat can
    # hop in. Outside 0.8 x 2.05 m, 0.55 m high, from the south wall: a gap
    # behind its end was a cat's width, and a cat that got into it stuck fast.
    bx, bz, ln, wd, ht, t = 7.45, -4.875, 2.05, 0.8, 0.55, 0.08
    tub = [part("Bottom", "RoundedBox", [0, 0.06, 0], [wd, 0.12, ln], C["tile"], solid=True),
           part("SideW", "RoundedBox", [-wd / 2 + t / 2, ht / 2, 0], [t, ht, ln], C["tile"], solid=True),
           part("SideE", "RoundedBox", [wd / 2 - t / 2, ht / 2, 0], [t, ht, ln], C["tile"], solid=True),
           part("EndN", "RoundedBox", [0, ht / 2, ln / 2 - t / 2], [wd, ht, t], C["tile"], solid=True),
           part("EndS", "RoundedBox", [0, ht / 2, -ln / 2 + t / 2], [wd, ht, t], C["tile"], solid=True),
           part("Water", "Box", [0, 0.32, 0], [wd - 2 * t, 0.02, ln - 2 * t], C["water"], cast=False),
           part("Tap", "Cylinder", [0, 0.65, ln / 2 - 0.05], [0.05, 0.2, 0.05], C["steel"])]
    for fx in (-1, 1):
        for fz in (-1, 1):
            tub.append(part("Foot", "Sphere", [fx * (wd / 2 - 0.08), 0.03, fz * (ln / 2 - 0.12)], [0.08] * 3, "#D4AF37"))
    k.append(group("Bathtub", [bx, 0, bz], 0, tub))
    surface("bathInside", bx, 0.12, bz, wd / 2 - t - 0.05, ln / 2 - t - 0.1)
    k.append(part("BathMat", "RoundedBox", [6.6, 0.01, -4.7], [0.6, 0.02, 1.0], "#8FD3A8", cast=False))
    # Toilet, sink with mirror, washing machine, towel shelf.
    k.append(group("Toilet", [3.0, 0, -5.5], 0, [
        part("Bowl", "RoundedBox", [0, 0.22, 0.05], [0.4, 0.42, 0.5], C["tile"], solid=True),
        part("Seat", "RoundedBox", [0, 0.44, 0.07], [0.42, 0.04, 0.48], "#EDEDED"),
        part("Tank", "RoundedBox", [0, 0.62, -0.22], [0.42, 0.42, 0.18], C["tile"], solid=True),
        # Under the tank the bowl stood 0.2 m off the wall, a slot narrower
        # than the cat: the cat meets one block from the bowl to the wall.
        node("Back", [0, 0.2, -0.3], None, [0.3, 0.4, 0.2], None, [box_col()])]))
    k.append(group("Sink", [4.6, 0, -5.6], 0, [
        # The stand against the wall: a cat's width out from it, a cat
        # squeezed in behind the stand was pushed into the wall.
        part("Stand", "Cylinder", [0, 0.38, -0.2], [0.18, 0.76, 0.18], C["tile"], solid=True),
        part("Basin", "RoundedBox", [0, 0.82, 0.05], [0.6, 0.14, 0.45], C["tile"], solid=True),
        part("Tap", "Cylinder", [0, 0.95, -0.12], [0.04, 0.14, 0.04], C["steel"]),
        part("Mirror", "RoundedBox", [0, 1.55, -0.27], [0.6, 0.8, 0.02], "#D6EEF5")]))
    surface("sink", 4.6, 0.89, -5.55, 0.2, 0.1)
    k.append(group("Washer", [5.7, 0, -5.55], 0, [
        part("Body", "RoundedBox", [0, 0.42, 0], [0.6, 0.84, 0.6], C["white"], solid=True),
        part("Door", "Cylinder", [0, 0.45, 0.3], [0.4, 0.02, 0.4], "#BFD7E0", rot=[90, 0, 0]),
        part("Panel", "Box", [0, 0.78, 0.29], [0.56, 0.08, 0.02], "#9BA4A8")]))
    surface("washer", 5.7, 0.84, -5.55, 0.2, 0.2)
    # A tall open towel cupboard: the bottom board holds a task's key, and
    # the top stands clear of a jump's highest point, so a cat running at it
    # lands inside instead of on the roof or against a middle board.
    k.append(shelf_unit("TowelShelf", [2.38, 0, -1.0], 90, 0.9, [0.06, 1.5], 0.5, C["white"], "#E7F2F5",
                        key="towelShelf", books=False))
    k.append(part("TowelStack", "RoundedBox", [2.38, 0.16, -0.85], [0.34, 0.18, 0.3], "#F2D98C"))
    # A laundry hamper fills the nook between the cupboard and the north
    # wall: half a metre square, it held a cat that walked in nose first.
    k.append(group("Hamper", [2.37, 0, -0.32], 0, [
        part("Body", "RoundedBox", [0, 0.3, 0], [0.5, 0.6, 0.42], "#D6A772", solid=True),
        part("Lid", "RoundedBox", [0, 0.61, 0], [0.52, 0.04, 0.44], "#B07A4A")]))
    for i, col in enumerate(("#F28C8C", "#8CC0F2", "#F2D98C")):
        k.append(part("Towel", "RoundedBox", [2.38, 0.29 + i * 0.08, -0.85], [0.34, 0.08, 0.26], col))
    # Right in the corner, against both walls: 0.15 and 0.2 m off them, the
    # pot made slots narrower than the cat.
    k.append(plant("PlantBath", [8 - WALL_T / 2 - 0.2, 0, -WALL_T / 2 - 0.2], 0.5))
    # A round rug, a laundry basket and a cabinet with bottles fill the room.
    k.append(part("BathRug", "Cylinder", [4.6, 0.01, -3.0], [1.8, 0.02, 1.8], "#F2A7B5", cast=False))
    k.append(part("BathRugInner", "Cylinder", [4.6, 0.02, -3.0], [1.3, 0.02, 1.3], "#F7C9D2", cast=False))
    k.append(group("Basket", [3.0, 0, -4.4], 0, [
        part("Body", "Cylinder", [0, 0.25, 0], [0.45, 0.5, 0.45], "#D6A772", solid=True),
        part("Rim", "Cylinder", [0, 0.5, 0], [0.48, 0.04, 0.48], "#B07A4A"),
        part("Shirt", "Sphere", [0.05, 0.5, 0.02], [0.34, 0.12, 0.3], "#8CC0F2")]))
    k.append(group("BathCabinet", [7.62, 0, -2.6], -90, [
        part("Body", "RoundedBox", [0, 0.4, 0], [0.8, 0.8, 0.4], "#7FB7BE", solid=True),
        part("Top", "Box", [0, 0.81, 0], [0.84, 0.03, 0.42], C["white"], solid=True),
        part("Bottle", "Cylinder", [-0.25, 0.93, 0], [0.08, 0.2, 0.08], "#E74C3C"),
        part("Bottle2", "Cylinder", [-0.1, 0.91, 0.02], [0.07, 0.16, 0.07], "#27AE60"),
        part("Soap", "RoundedBox", [0.2, 0.85, 0], [0.12, 0.05, 0.08], "#F7C9D2")]))
    surface("bathCabinet", 7.62, 0.825, -2.45, 0.1, 0.15)
    return group("Bathroom", [0, 0, 0], kids=k)


def bedroom():
    k = []
    bed = [part("Frame", "RoundedBox", [0, 0.2, 0], [1.6, 0.3, 2.1], C["bedFrame"], solid=True),
           part("Mattress", "RoundedBox", [0, 0.43, 0], [1.5, 0.18, 2.0], C["sheet"], solid=True),
           part("Blanket", "RoundedBox", [0, 0.53, -0.25], [1.54, 0.04, 1.5], C["blanket"]),
           part("Headboard", "RoundedBox", [0, 0.65, 1.04], [1.6, 0.9, 0.08], C["bedFrame"], solid=True),
           part("PillowL", "RoundedBox", [-0.38, 0.58, 0.75], [0.6, 0.12, 0.35], C["pillowW"]),
           part("PillowR", "RoundedBox", [0.38, 0.58, 0.75], [0.6, 0.12, 0.35], C["pillowW"])]
    k.append(group("Bed", [-6.4, 0, -1.2], 0, bed))
    surface("bed", -6.4, 0.55, -1.5, 0.5, 0.5)
    # From the wall to the bed's frame and back to the bedroom's north wall:
    # 0.14 and 0.29 m off the walls and 0.24 m from the frame, a smaller one
    # made slots narrower than the cat on three sides. (Its coin stays where
    # it was, a cat's room from the walls.)
    stand = (-7.55, -0.42)
    k.append(table("NightstandL", [stand[0], 0, stand[1]], [0.7, 0.5, 0.6], C["lightWood"], C["darkWood"],
                   key="nightstand"))
    k.append(part("NightLamp", "Cone", [stand[0], 0.64, stand[1] + 0.1], [0.22, 0.22, 0.22], "#F7E3B5"))
    k.append(group("Wardrobe", [-2.45, 0, -5.15], -90, [
        part("Body", "RoundedBox", [0, 1.0, 0], [1.4, 2.0, 0.6], C["wardrobe"], solid=True),
        part("Line", "Box", [0, 1.0, 0.301], [0.02, 1.8, 0.01], C["darkWood"]),
        part("KnobL", "Sphere", [-0.08, 1.0, 0.31], [0.05] * 3, "#D4AF37"),
        part("KnobR", "Sphere", [0.08, 1.0, 0.31], [0.05] * 3, "#D4AF37")]))
    # A panel at the back reaches the wall: behind the block under the top
    # the desk left 0.15 m, a slot narrower than the cat.
    desk = table("Desk", [-4.8, 0, -5.5], [1.2, 0.74, 0.6], C["lightWood"], C["darkWood"], key="desk")
    desk["children"].append(part("BackPanel", "Box", [0, 0.33, -0.33], [1.04, 0.66, 0.15], C["darkWood"], solid=True))
    k.append(desk)
    # Pulled out from the desk, with room to pass and turn between them.
    k.append(chair([-4.8, 0, -4.3], 180, C["darkWood"], "#27AE60"))
    k.append(shelf_unit("Dresser", [-7.65, 0, -3.8], 90, 1.0, [0.06, 0.45, 0.9], 0.4, C["wardrobe"], C["lightWood"],
                        key="bedDresser", seed=9))
    k.append(part("BedRug", "RoundedBox", [-5.3, 0.01, -2.0], [1.6, 0.02, 2.2], "#E8D5F0", cast=False))
    k.append(part("Poster", "Box", [-5.0, 1.7, -0.12], [0.8, 0.6, 0.03], "#F39C12"))
    # Right in the corner by the door, against both walls: 0.2 m off each,
    # the pot made slots narrower than the cat, and a cat running into one
    # was squeezed down through the floor.
    k.append(plant("PlantBed", [-2 - WALL_T / 2 - 0.2, 0, -WALL_T / 2 - 0.2], 0.7))
    return group("Bedroom", [0, 0, 0], kids=k)


def hallway():
    k = []
    k.append(part("Runner", "RoundedBox", [0, 0.01, -3.0], [1.1, 0.02, 4.4], "#4A7BA7", cast=False))
    k.append(part("RunnerInner", "RoundedBox", [0, 0.02, -3.0], [0.8, 0.02, 4.0], "#6C9CC9", cast=False))
    # The garbage area by the front door: bins on a striped mat. Its trigger
    # counts task objects pushed onto it.
    bins = []
    for i, x in enumerate((-0.22, 0.22)):
        bins.append(part(f"Bin{i}", "Cylinder", [x, 0.3, -0.4], [0.36, 0.6, 0.36], C["bin"] if i else "#3E6E9E", solid=True))
        bins.append(part(f"Lid{i}", "Cylinder", [x, 0.62, -0.4], [0.38, 0.04, 0.38], C["binLid"] if i else "#2F5A85"))
    # Folded bags fill the 0.2 m between the second bin and the bathroom
    # wall, a slot narrower than the cat.
    bins.append(part("Bags", "RoundedBox", [0.5, 0.2, -0.4], [0.2, 0.4, 0.36], "#7F8C8D", solid=True))
    # The bins stand against the wall; the striped mat in front of them is
    # the area, open on three sides for pushing things onto it.
    bins.append(part("Mat", "Box", [0, 0.012, 0.2], [1.1, 0.024, 0.75], C["mat"], cast=False))
    for s in range(4):
        bins.append(part("Stripe", "Box", [-0.39 + s * 0.26, 0.026, 0.2], [0.1, 0.004, 0.72], C["matStripe"], cast=False))
    bins.append(node("Area", [0, 0.3, 0.2], comps=[box_col([1.1, 0.6, 0.75], trigger=True), broken_things()],
                     tag="garbgeArea"))
    k.append(group("GarbageArea", [1.3, 0, -5.25], 0, bins))
    # Coat stand and a shoe bench opposite.
    # In the corner, its foot against both walls: no slot behind the pole.
    k.append(group("CoatStand", [-2 + WALL_T / 2 + 0.2, 0, -6 + WALL_T / 2 + 0.2], 0, [
        part("Pole", "Cylinder", [0, 0.9, 0], [0.06, 1.8, 0.06], C["darkWood"], solid=True),
        part("Foot", "Cylinder", [0, 0.02, 0], [0.4, 0.04, 0.4], C["darkWood"], solid=True),
        part("Coat", "Capsule", [0.12, 1.35, 0], [0.3, 0.3, 0.2], "#C0392B"),
        part("Hat", "Cylinder", [-0.05, 1.82, 0], [0.3, 0.1, 0.3], "#2C3E50")]))
    # South of the bedroom door, not in front of it (there it left a slot a
    # cat's width between its end and the door jamb), and against the wall;
    # small enough to be one block below its top.
    k.append(table("HallTable", [-2 + WALL_T / 2 + 0.3, 0, -4.2], [0.6, 0.8, 1.0], C["lightWood"], C["darkWood"],
                   key="hallTable"))
    # Against the west wall by the living-room door, off the way trash is
    # pushed from the bathroom door to the bins: by the bathroom wall it
    # swallowed pieces in the slot behind it, or pinned them in its corner.
    k.append(group("ShoeBench", [-2 + WALL_T / 2 + 0.21, 0, -1.4], 90, [
        part("Seat", "RoundedBox", [0, 0.4, 0], [1.0, 0.06, 0.4], C["wood"], solid=True),
        part("Shelf", "Box", [0, 0.12, 0], [0.96, 0.04, 0.38], C["wood"]),
        part("SideL", "Box", [-0.47, 0.2, 0], [0.05, 0.4, 0.4], C["darkWood"]),
        part("SideR", "Box", [0.47, 0.2, 0], [0.05, 0.4, 0.4], C["darkWood"]),
        part("Shoe", "RoundedBox", [-0.2, 0.19, 0], [0.12, 0.1, 0.28], "#8E44AD"),
        part("Shoe", "RoundedBox", [-0.05, 0.19, 0], [0.12, 0.1, 0.28], "#8E44AD"),
        # Solid below the seat: pushed trash slid in on the shoe shelf.
        node("Under", [0, 0.19, 0], None, [1.0, 0.38, 0.4], None, [box_col()])]))
    surface("shoeBench", -2 + WALL_T / 2 + 0.21, 0.43, -1.4, 0.1, 0.35)
    k.append(part("Doormat", "RoundedBox", [0, 0.012, -5.6], [1.0, 0.024, 0.5], "#A0522D", cast=False))
    # The front door stands open against the wall.
    k.append(part("FrontDoor", "RoundedBox", [-0.78, 1.05, -5.48], [0.06, 2.1, 0.8], "#2E6B5E", solid=True))
    return group("Hallway", [0, 0, 0], kids=k)


def tree(name, pos, h=2.4, crown=1.6):
    return group(name, pos, 0, [
        part("Trunk", "Cylinder", [0, h / 2, 0], [0.3, h, 0.3], C["trunk"], solid=True),
        part("Crown", "Sphere", [0, h + crown * 0.3, 0], [crown] * 3, C["leaves"]),
        part("Crown2", "Sphere", [0.4, h + crown * 0.05, 0.3], [crown * 0.7] * 3, C["leaves2"]),
        part("Crown3", "Sphere", [-0.35, h + crown * 0.1, -0.3], [crown * 0.65] * 3, "#6BB35E")])


def garden():
    k = []
    # The fence: posts and two rails on the west, east and south sides, with
    # the gate in the middle of the south side.
    def fence_run(name, a, b, fixed, along_x, gap=None):
        out, n = [], max(1, int(round(abs(b - a) / 1.0)))
        for i in range(n + 1):
            t = a + (b - a) * i / n
            p = [t, 0.6, fixed] if along_x else [fixed, 0.6, t]
            out.append(part("Post", "Box", p, [0.12, 1.2, 0.12], C["fencePost"], solid=True))
        mid = (a + b) / 2
        for y in (0.45, 0.95):
            p = [mid, y, fixed] if along_x else [fixed, y, mid]
            s = [abs(b - a), 0.1, 0.05] if along_x else [0.05, 0.1, abs(b - a)]
            out.append(part("Rail", "Box", p, s, C["fence"]))
        # Pickets close the fence low enough that a cat cannot slip through.
        for i in range(int(abs(b - a) / 0.25)):
            t = a + (b - a) * (i + 0.5) / int(abs(b - a) / 0.25)
            p = [t, 0.5, fixed] if along_x else [fixed, 0.5, t]
            out.append(part("Picket", "Box", p, [0.08, 1.0, 0.03] if along_x else [0.03, 1.0, 0.08], C["fence"]))
        # One smooth face, flush with the posts, is what the cat meets: every
        # picket's edge caught a cat sliding along them, and a cat up on the
        # thin pickets found nothing under its feet to jump off again.
        p = [mid, 0.5, fixed] if along_x else [fixed, 0.5, mid]
        s = [abs(b - a), 1.0, 0.12] if along_x else [0.12, 1.0, abs(b - a)]
        out.append(node("Panel", p, None, s, None, [box_col()]))
        return group(name, [0, 0, 0], kids=out)
    k.append(fence_run("FenceWest", -6.2, -12.0, -8.2, False))
    k.append(fence_run("FenceEast", -6.2, -12.0, 8.2, False))
    k.append(fence_run("FenceSouthWest", -8.2, -1.1, -12.0, True))
    k.append(fence_run("FenceSouthEast", 1.1, 8.2, -12.0, True))
    # Invisible walls just outside the fence and the gate: a cat may hop onto
    # the fence, never over it and out of the garden.
    # Flush with the fence's outer face: a gap there held a cat up on the
    # fence with its feet over nothing.
    for name, pos, size in (("BoundaryWest", [-8.31, 1.5, -9.25], [0.1, 3.0, 6.5]),
                            ("BoundaryEast", [8.31, 1.5, -9.25], [0.1, 3.0, 6.5]),
                            ("BoundarySouth", [0.0, 1.5, -12.11], [16.72, 3.0, 0.1])):
        k.append(node(name, pos, None, size, None, [box_col()]))
    gate = [part("PostL", "Box", [-1.05, 0.7, 0], [0.16, 1.4, 0.16], C["darkWood"], solid=True),
            part("PostR", "Box", [1.05, 0.7, 0], [0.16, 1.4, 0.16], C["darkWood"], solid=True),
            part("CapL", "Sphere", [-1.05, 1.45, 0], [0.2] * 3, C["gold"]),
            part("CapR", "Sphere", [1.05, 1.45, 0], [0.2] * 3, C["gold"]),
            part("RailLow", "Box", [0, 0.35, 0], [1.9, 0.1, 0.06], "#B5523B"),
            part("RailHigh", "Box", [0, 1.0, 0], [1.9, 0.1, 0.06], "#B5523B"),
            # One smooth face for the slats, as for the fence.
            node("Panel", [0, 0.65, 0], None, [1.94, 1.1, 0.06], None, [box_col()])]
    for i in range(8):
        gate.append(part("Slat", "Box", [-0.84 + i * 0.24, 0.65, 0], [0.1, 1.1, 0.04], "#D9694F"))
    gate.append(part("Lock", "RoundedBox", [0.8, 0.75, -0.05], [0.12, 0.16, 0.06], C["gold"]))
    k.append(group("Gate", [0, 0, -12.0], 0, gate))
    # A stone path from the front door to the gate.
    for i in range(9):
        z = -6.5 - i * 0.6
        k.append(part("Stone", "Cylinder", [0.15 * math.sin(i * 1.3), 0.012, z], [0.55, 0.024, 0.45], C["path"], cast=False))
    k.append(tree("TreeWest", [-5.5, 0, -9.5], 2.2, 1.8))
    k.append(tree("TreeEast", [5.8, 0, -8.5], 2.6, 1.6))
    # Flower beds along the house and a bench.
    # Against the house: 0.15 m off its wall, a bed made a slot narrower
    # than the cat.
    bz = -6 - WALL_T / 2 - 0.35
    for bx, cols in ((-4.5, ("flower1", "flower2")), (4.5, ("flower3", "flower4"))):
        k.append(part("Bed", "Box", [bx, 0.08, bz], [3.0, 0.16, 0.7], "#6B4A2F", solid=True))
        for i in range(8):
            k.append(part("Flower", "Sphere", [bx - 1.3 + i * 0.37, 0.28, bz + 0.12 * math.sin(i * 2)], [0.18] * 3,
                          C[cols[i % 2]]))
            k.append(part("Stem", "Cylinder", [bx - 1.3 + i * 0.37, 0.2, bz + 0.12 * math.sin(i * 2)], [0.03, 0.2, 0.03],
                          C["leaves2"]))
    # Against the fence: the strip behind its back was a slot a cat wedged in.
    k.append(group("Bench", [-5.0, 0, -12 + 0.06 + 0.245], 0, [
        part("Seat", "RoundedBox", [0, 0.45, 0], [1.6, 0.06, 0.45], C["wood"], solid=True),
        part("Back", "RoundedBox", [0, 0.8, -0.2], [1.6, 0.4, 0.05], C["wood"], solid=True),
        part("LegL", "Box", [-0.7, 0.21, 0], [0.08, 0.42, 0.4], "#333333", solid=True),
        part("LegR", "Box", [0.7, 0.21, 0], [0.08, 0.42, 0.4], "#333333", solid=True)]))
    surface("bench", -5.0, 0.48, -12 + 0.06 + 0.245, 0.6, 0.1)
    # Bushes near the fence stand against it: a gap a cat's width between a
    # bush and the fence is a slot it wedges into.
    for i, (x, z, s) in enumerate(((-7.65, -7.2, 0.9), (7.6, -11.4, 1.0), (3.2, -11.55, 0.7), (-2.8, -8.5, 0.6))):
        k.append(part("Bush", "Sphere", [x, s * 0.4, z], [s, s * 0.8, s], C["leaves2"] if i % 2 else C["leaves"], solid=True))
    k.append(group("Birdbath", [3.5, 0, -9.0], 0, [
        part("Stand", "Cylinder", [0, 0.35, 0], [0.16, 0.7, 0.16], "#BDB6A8", solid=True),
        part("Basin", "Cylinder", [0, 0.74, 0], [0.6, 0.08, 0.6], "#BDB6A8", solid=True),
        part("Water", "Cylinder", [0, 0.785, 0], [0.5, 0.01, 0.5], C["water"], cast=False)]))
    surface("birdbath", 3.5, 0.78, -9.0, 0.15, 0.15)
    return group("Garden", [0, 0, 0], kids=k)


def environment():
    sun = node("Sun", rot=[52, -35, 0], comps=[{"type": "Light", "color": "#FFF4E0", "intensity": 1.1,
                                                  "shadows": True, "shadowStrength": 0.5, "shadowDistance": 22,
                                                  "ambientColor": "#E2DCD2", "ambientIntensity": 0.8}])
    return node("MainEnviornment", kids=[sun, floors(), walls(), trims(), skirting(), living_room(), kitchen(),
                                          bathroom(), bedroom(), hallway(), garden(), under_floors()])


# ---------------------------------------------------------------- task targets
def marker(height):
    """The first child of a task target: a bobbing arrow, hidden once touched."""
    return node("Marker", [0, height, 0], comps=[mesh("Cone", C["marker"]),
                                                  {"type": "TweenAnimation", "kind": "bob", "amount": [0, 0.12, 0],
                                                   "duration": 0.8, "loops": -1, "yoyo": True,
                                                   "easing": "InOutSine"}],
                scale=[0.14, 0.18, 0.14], rot=[180, 0, 0])


def offscreen(kind):
    return {"type": "OffscreenMarker", "icon": f"Textures/tasks/{kind}"}


def breakable(name, tag, parts, collider, mass, icon, mark_h):
    return node(name, tag=tag, comps=[body(mass, drag=0.1), collider, {"type": "AudioSource", "clip": "Sounds/break"},
                                      offscreen(icon), broken_things()], kids=[marker(mark_h)] + parts)


def vase(tag="vase", color="#7FB7BE"):
    return breakable("Vase", tag, [
        part("Belly", "Sphere", [0, 0.12, 0], [0.2, 0.22, 0.2], color),
        part("Neck", "Cylinder", [0, 0.27, 0], [0.09, 0.12, 0.09], color),
        part("Lip", "Cylinder", [0, 0.33, 0], [0.13, 0.03, 0.13], color),
        part("Flower", "Sphere", [0, 0.42, 0], [0.1] * 3, C["flower1"]),
        part("Stem", "Cylinder", [0, 0.36, 0], [0.02, 0.12, 0.02], C["leaves2"])],
        box_col([0.2, 0.36, 0.2], [0, 0.18, 0]), 0.6, "vase", 0.7)


def plate(tag="plate"):
    return breakable("Plate", tag, [
        part("Dish", "Cylinder", [0, 0.012, 0], [0.26, 0.024, 0.26], C["white"]),
        part("Rim", "Cylinder", [0, 0.026, 0], [0.2, 0.006, 0.2], "#E8D9B8"),
        part("Cake", "RoundedBox", [0, 0.06, 0], [0.1, 0.07, 0.08], "#F4B6C2", rot=[0, 25, 0])],
        # Taller than the dish, so a cat walking into it pushes it instead
        # of stepping over it.
        box_col([0.26, 0.2, 0.26], [0, 0.1, 0]), 0.3, "plate", 0.45)


def cup(tag="cup"):
    return breakable("Cup", tag, [
        part("Body", "Cylinder", [0, 0.06, 0], [0.1, 0.12, 0.1], "#E74C3C"),
        part("Coffee", "Cylinder", [0, 0.119, 0], [0.085, 0.004, 0.085], "#6F4E37", cast=False),
        part("Handle", "RoundedBox", [0.065, 0.06, 0], [0.03, 0.07, 0.02], "#E74C3C"),
        part("Saucer", "Cylinder", [0, 0.005, 0], [0.16, 0.01, 0.16], C["white"])],
        box_col([0.16, 0.12, 0.12], [0, 0.06, 0]), 0.2, "cup", 0.4)


def glass(tag="glass"):
    return breakable("Glass", tag, [
        part("Body", "Cylinder", [0, 0.08, 0], [0.09, 0.16, 0.09], "#BFE6F2"),
        part("Juice", "Cylinder", [0, 0.06, 0], [0.075, 0.11, 0.075], "#F39C12"),
        part("Straw", "Cylinder", [0.02, 0.17, 0], [0.012, 0.14, 0.012], "#E74C3C", rot=[0, 0, 12])],
        box_col([0.1, 0.17, 0.1], [0, 0.085, 0]), 0.2, "glass", 0.45)


def book(tag="book", color="#8E44AD"):
    return breakable("Book", tag, [
        part("Cover", "Box", [0, 0.14, 0], [0.07, 0.28, 0.2], color),
        part("Pages", "Box", [0, 0.14, 0.005], [0.06, 0.26, 0.195], "#FBF3E4"),
        part("Band", "Box", [0, 0.2, 0], [0.072, 0.02, 0.202], C["gold"])],
        box_col([0.07, 0.28, 0.2], [0, 0.14, 0]), 0.3, "book", 0.55)


def mouse_parts():
    return [part("Body", "Sphere", [0, 0.06, 0], [0.1, 0.09, 0.16], C["mouse"]),
            part("Snout", "Cone", [0, 0.06, 0.09], [0.05, 0.07, 0.05], C["mouse"], rot=[90, 0, 0]),
            part("Nose", "Sphere", [0, 0.06, 0.125], [0.02] * 3, "#E07A8A"),
            part("EarL", "Sphere", [-0.035, 0.12, 0.04], [0.045, 0.045, 0.015], C["mouseEar"]),
            part("EarR", "Sphere", [0.035, 0.12, 0.04], [0.045, 0.045, 0.015], C["mouseEar"]),
            part("Tail", "Cylinder", [0, 0.03, -0.14], [0.012, 0.14, 0.012], "#D99CA0", rot=[80, 0, 0])]


def mouse(path=None, speed=0.9, start=0.0):
    comps = [body(0.2, kinematic=path is not None, freeze=True), box_col([0.12, 0.12, 0.28], [0, 0.06, 0]),
             offscreen("mouse")]
    if path:
        comps.append({"type": "PathFollower", "path": {"ref": path}, "speed": speed, "distance": start})
    return node("Mouse", tag="mouse", comps=comps, kids=[marker(0.4)] + mouse_parts())


def milk_bowl():
    # Solid and static: the cat drinks while it keeps touching the bowl. The
    # collider stands taller than the bowl, so a cat walking into it stops
    # there to drink instead of stepping over it.
    return node("Milk", tag="milk", comps=[box_col([0.36, 0.36, 0.36], [0, 0.18, 0]), offscreen("milk")], kids=[
        marker(0.5),
        part("Bowl", "Cylinder", [0, 0.05, 0], [0.34, 0.1, 0.34], C["bowl"]),
        part("Rim", "Cylinder", [0, 0.1, 0], [0.36, 0.015, 0.36], "#2E86C1"),
        part("MilkSurface", "Cylinder", [0, 0.105, 0], [0.29, 0.01, 0.29], C["milk"], cast=False),
        part("Drip", "Sphere", [0.16, 0.07, 0.06], [0.04, 0.07, 0.04], C["milk"])])


def bath_foam():
    """The bath's trigger volume inside the tub, with foam and a duck."""
    kids = [marker(1.0)]
    rnd = random.Random(7)
    # A heap of foam round the duck, thinning out towards the tub's ends.
    for i in range(14):
        z = rnd.uniform(-0.3, 0.3) if i < 10 else rnd.uniform(-0.6, 0.6)
        kids.append(part("Foam", "Sphere", [rnd.uniform(-0.2, 0.2), 0.24 + rnd.uniform(0, 0.1), z],
                         [0.14 + rnd.uniform(0, 0.12)] * 3, "#FFFFFF" if i % 3 else "#DDF1FA"))
    kids += [part("DuckBody", "Sphere", [0.02, 0.38, 0.05], [0.18, 0.14, 0.22], "#F7D131"),
             part("DuckHead", "Sphere", [0.02, 0.5, 0.13], [0.11] * 3, "#F7D131"),
             part("DuckEye", "Sphere", [0.06, 0.52, 0.17], [0.025] * 3, "#2B2B2B"),
             part("DuckBeak", "Cone", [0.02, 0.49, 0.2], [0.05, 0.07, 0.04], "#E67E22", rot=[90, 0, 0])]
    return node("Bath", tag="bath", comps=[box_col([0.5, 0.5, 1.3], [0, 0.25, 0], trigger=True),
                                           {"type": "TweenAnimation", "kind": "punchScale", "amount": [0.15, 0.15, 0.15],
                                            "duration": 2.0, "playOnEnable": False},
                                           offscreen("bath")], kids=kids)


def key():
    spark = node("Sparkle", active=False, comps=[{"type": "ParticleEmitter", "playing": False, "rate": 14}])
    return node("Key", tag="key", comps=[sphere_col(0.25, trigger=True),
                                         {"type": "TweenAnimation", "kind": "rotate", "duration": 2.0, "loops": -1},
                                         offscreen("key")], kids=[
        spark,
        part("Bow", "Cylinder", [0, 0, 0], [0.16, 0.04, 0.16], C["gold"], rot=[90, 0, 0]),
        part("Hole", "Cylinder", [0, 0, 0], [0.07, 0.05, 0.07], "#B8860B", rot=[90, 0, 0]),
        part("Shaft", "Box", [0.2, 0, 0], [0.3, 0.05, 0.04], C["gold"]),
        part("Tooth", "Box", [0.31, -0.05, 0], [0.04, 0.08, 0.04], C["gold"]),
        part("Tooth2", "Box", [0.24, -0.04, 0], [0.03, 0.06, 0.04], C["gold"])])


def gate_trigger():
    # The way on once the key rides on the cat (the task rules switch both on
    # at the pickup): an arrow bobbing over the gate, and the key's picture at
    # the screen edge while the gate is out of view.
    arrow = marker(0.9)
    arrow["active"] = False
    way = dict(offscreen("key"), enabled=False)
    return node("GateTrigger", [0, 0.6, -11.45], tag="gate", comps=[box_col([2.2, 1.2, 0.8], trigger=True), way],
                kids=[arrow])


def bins_pointer():
    # Where every piece of trash goes: an arrow over the garbage area's mat
    # and, while the mat is out of view, a green disc at the screen edge.
    return node("ToTheBins", [1.3, 0, -5.05], comps=[{"type": "OffscreenMarker", "color": "#5BC85B"}],
                kids=[marker(0.9)])


def trash(kind):
    if kind == "paper":
        parts = [part("Ball", "Sphere", [0, 0.1, 0], [0.2] * 3, "#ECEBE4"),
                 part("Crease", "Sphere", [0.04, 0.14, 0.03], [0.1] * 3, "#DAD8CE")]
        col = sphere_col(0.1, [0, 0.1, 0])
    elif kind == "can":
        parts = [part("Can", "Cylinder", [0, 0.06, 0], [0.12, 0.24, 0.12], "#C0392B", rot=[0, 0, 90]),
                 part("Top", "Cylinder", [0.121, 0.06, 0], [0.1, 0.005, 0.1], C["steel"], rot=[0, 0, 90]),
                 part("Label", "Cylinder", [0, 0.06, 0], [0.125, 0.08, 0.125], C["white"], rot=[0, 0, 90])]
        col = box_col([0.24, 0.12, 0.12], [0, 0.06, 0])
    else:  # carton
        parts = [part("Carton", "Box", [0, 0.12, 0], [0.14, 0.24, 0.14], "#F4F1EA"),
                 part("Roof", "Box", [0, 0.26, 0], [0.14, 0.04, 0.1], "#3498DB"),
                 part("Band", "Box", [0, 0.12, 0.0], [0.145, 0.06, 0.145], "#3498DB")]
        col = box_col([0.14, 0.28, 0.14], [0, 0.14, 0])
    # Light, so a cat can push it along; no breaking rule rides on it. A
    # crumpled ball does not roll on by itself: it stops soon after a push.
    b = body(0.15, drag=0.4)
    if kind == "paper":
        b.update(drag=1.5, angularDrag=4.0)
    return node("Trash", tag="trash", comps=[b, col, offscreen("trash")], kids=[marker(0.5)] + parts)


def coin():
    return node("Coin", tag="coin", comps=[sphere_col(0.22, trigger=True),
                                           {"type": "TweenAnimation", "kind": "rotate", "duration": 1.6, "loops": -1}],
                kids=[part("Face", "Cylinder", [0, 0, 0], [0.22, 0.035, 0.22], C["gold"], rot=[90, 0, 0]),
                      part("Star", "Cylinder", [0, 0, 0], [0.12, 0.04, 0.12], "#FFE27A", rot=[90, 0, 0])])


def broken(name, shards):
    return node(name, kids=shards)


def shards(colors, spread=0.18, seed=1, bits=7):
    rnd = random.Random(seed)
    out = []
    for i in range(bits):
        a = rnd.uniform(0, 6.28)
        r = rnd.uniform(0.03, spread)
        s = rnd.uniform(0.04, 0.09)
        out.append(part("Shard", "Cone" if i % 2 else "Box", [r * math.cos(a), 0.015, r * math.sin(a)],
                        [s, 0.03, s * 0.7], colors[i % len(colors)], rot=[0, rnd.uniform(0, 360), 90 if i % 2 else 0]))
    return out


BROKEN = {
    "BrokenVase": broken("BrokenVase", shards(["#7FB7BE", "#6AA3AA"], 0.2, 1) +
                          [part("Flower", "Sphere", [0.12, 0.05, 0.05], [0.1] * 3, C["flower1"])]),
    "BrokenPlate": broken("BrokenPlate", shards([C["white"], "#E8D9B8"], 0.2, 2) +
                           [part("Cake", "RoundedBox", [-0.08, 0.035, 0.02], [0.1, 0.07, 0.08], "#F4B6C2")]),
    "BrokenCup": broken("BrokenCup", shards(["#E74C3C", C["white"]], 0.14, 3) +
                         [part("Spill", "Cylinder", [0, 0.004, 0], [0.3, 0.008, 0.24], "#6F4E37", cast=False)]),
    "BrokenGlass": broken("BrokenGlass", shards(["#BFE6F2", "#D6EEF5"], 0.14, 4) +
                           [part("Spill", "Cylinder", [0, 0.004, 0], [0.32, 0.008, 0.26], "#F39C12", cast=False)]),
    "EmptyBowl": broken("EmptyBowl", [part("Bowl", "Cylinder", [0, 0.05, 0], [0.34, 0.1, 0.34], C["bowl"]),
                                      part("Rim", "Cylinder", [0, 0.1, 0], [0.36, 0.015, 0.36], "#2E86C1"),
                                      part("Inside", "Cylinder", [0, 0.101, 0], [0.3, 0.01, 0.3], "#2874A6", cast=False),
                                      part("Drop", "Sphere", [0.22, 0.01, 0.05], [0.06, 0.02, 0.05], C["milk"])]),
}

# The picture each kind of task shows, made from its own target.
TARGETS = {"milk": milk_bowl, "mouse": mouse, "vase": vase, "plate": plate, "cup": cup, "glass": glass,
           "book": book, "bath": bath_foam, "key": key, "trash": lambda: trash("can")}


# ---------------------------------------------------------------- levels
# Coins are the levels' longer game: the task alone wins a level, the coins
# spread over the house and the garden make the difference between two stars
# and three. Spots are listed per area so each level can choose where its
# coins lie; every spot is checked against the house's solid colliders when
# the levels are written (check_coin_spots).
AREAS = ("living", "kitchen", "hall", "bed", "bath", "garden")


def area_of(x, z):
    if z < -6:
        return "garden"
    if z > 0:
        return "living" if x < 0 else "kitchen"
    return "bed" if x < -2 else ("hall" if x < 2 else "bath")


# Free floor spots (x, z), away from furniture and out of the ways in and out.
FLOOR_COIN_SPOTS = [
    # living room
    (-6.6, 4.6), (-5.4, 4.6), (-4.4, 1.8), (-2.6, 2.2), (-2.4, 3.8), (-1.2, 3.0), (-6.6, 1.2), (-3.2, 0.8),
    (-7.2, 0.5), (-6.8, 3.0), (-4.4, 5.3), (-2.8, 5.1), (-1.4, 0.6), (-0.5, 3.6), (-7.4, 4.6), (-4.6, 0.4),
    (-2.0, 1.6), (-1.8, 4.6),
    # kitchen
    (1.4, 3.6), (2.4, 4.4), (2.5, 1.2), (6.2, 1.6), (6.4, 3.2), (1.6, 0.6), (5.6, 4.4), (3.0, 3.4),
    (4.2, 4.5), (7.1, 1.0), (4.3, 0.5), (0.6, 5.0), (6.4, 4.8), (0.5, 2.2), (5.4, 0.6), (2.6, 2.6), (7.0, 2.0),
    (1.2, 1.8),
    # hallway
    (-0.8, -1.0), (0.8, -1.6), (-0.8, -3.6), (0.7, -4.2), (0.0, -2.4), (0.0, -0.4), (-1.3, -2.8), (0.9, -0.6),
    (1.5, -2.9), (1.4, -3.8),
    # bedroom
    (-3.2, -1.0), (-4.2, -3.4), (-3.2, -4.0), (-5.4, -3.4), (-6.3, -4.8), (-6.4, -2.9), (-4.6, -0.6),
    (-7.2, -5.4), (-3.6, -2.2), (-2.6, -3.0), (-5.0, -1.2), (-2.6, -1.4), (-4.0, -4.6),
    # bathroom
    (3.4, -1.0), (4.4, -2.2), (3.4, -3.8), (5.4, -3.6), (6.4, -1.2), (4.6, -4.6), (6.2, -3.2), (5.2, -0.6),
    (7.1, -1.5), (3.7, -5.3), (2.9, -0.5), (6.6, -2.2), (6.2, -4.4),
    # garden
    (-0.2, -7.4), (-2.0, -8.6), (2.2, -9.8), (-3.6, -10.2), (0.4, -10.6), (5.0, -10.6), (-6.4, -9.0),
    (6.8, -7.2), (-7.2, -11.0), (4.0, -7.4), (-4.0, -7.6), (7.0, -9.6), (1.6, -11.2), (-1.8, -11.2),
    (1.8, -8.2), (-1.0, -9.8), (5.0, -9.0), (-4.4, -8.8), (2.4, -6.7), (-2.2, -6.7), (4.4, -11.5), (-3.2, -11.5),
]
# Spots on furniture (surface, u, v): a hop up for the later levels. Low
# ones (bed, side table, nightstand, garden bench) come first in the levels
# (the shoe bench stands against a wall, too narrow to leave a coin room);
# the higher tops (hall table, desk, washer, cabinet, counters)
# later. Each was hopped onto with the stick and the jump button (`hop` in a
# scenario); the dining table (the cat runs under it) and the bird bath (its
# round basin throws the cat off) are left out.
FURNITURE_COIN_SPOTS = [
    ("bed", -0.5, 0.3), ("bed", 0.5, -0.6), ("sideTable", 0, 0), ("nightstand", -0.2, -0.65),
    ("bench", 0.5, 1.0), ("bench", -0.5, 1.0),
    ("hallTable", 0, 0.5), ("desk", 0, 0), ("washer", 0, 0), ("bathCabinet", 0, 0), ("counterNorth", 0, 0),
    ("counterEast", 0, 0.5),
]
LOW_FURNITURE = 0.6  # tops up to this height count as low: one plain hop
COIN_LIFT = 0.3      # a coin hovers this high over its floor or top
CAT_CLEAR = 0.25     # room left round a coin for the cat's body (radius 0.14)


def furniture_spot(key, u, v):
    x, y, z = on(key, u, v)
    return (x, z, y)


def all_coin_spots():
    """Every spot as (x, z, top): top 0 for the floor, else the furniture top."""
    return [(x, z, 0.0) for x, z in FLOOR_COIN_SPOTS] + [furniture_spot(*s) for s in FURNITURE_COIN_SPOTS]


def solid_boxes():
    """World bounds (lo, hi, path) of the house's solid colliders, floors left out."""
    def euler(rx, ry, rz):
        # The engine turns y * x * z (degrees), as the scene data reads them.
        def rot(axis, a):
            c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
            return {0: [[1, 0, 0], [0, c, -s], [0, s, c]], 1: [[c, 0, s], [0, 1, 0], [-s, 0, c]],
                    2: [[c, -s, 0], [s, c, 0], [0, 0, 1]]}[axis]
        return mat(mat(rot(1, ry), rot(0, rx)), rot(2, rz))

    def mat(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    def apply(m, t, p):
        return [sum(m[i][k] * p[k] for k in range(3)) + t[i] for i in range(3)]

    out = []

    def walk(n, m, t, path):
        rot = euler(*n.get("rotation", [0, 0, 0]))
        sc = n.get("scale", [1, 1, 1])
        lm = mat(m, [[rot[i][j] * sc[j] for j in range(3)] for i in range(3)])
        lt = apply(m, t, n.get("position", [0, 0, 0]))
        path = f"{path}/{n['name']}"
        for c in n.get("components", []):
            if c["type"] != "BoxCollider" or c.get("isTrigger") or n.get("tag") == "Ground":
                continue
            ce, sz = c.get("center", [0, 0, 0]), c.get("size", [1, 1, 1])
            pts = [apply(lm, lt, [ce[0] + a * sz[0] / 2, ce[1] + b * sz[1] / 2, ce[2] + d * sz[2] / 2])
                   for a in (-1, 1) for b in (-1, 1) for d in (-1, 1)]
            out.append(([min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)], path))
        for k in n.get("children", []):
            walk(k, lm, lt, path)

    walk(environment(), [[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0], "")
    return out


def coin_spot_problem(x, z, top, boxes):
    """Why the cat could not take a coin at this spot, or None when it can."""
    if not (-7.9 < x < 7.9 and -11.8 < z < 5.9):
        return "outside the house and garden"
    under = [b for b in boxes if b[0][0] <= x <= b[1][0] and b[0][2] <= z <= b[1][2] and b[1][1] <= top + 0.01]
    if top > 0 and not any(abs(b[1][1] - top) < 0.05 for b in under):
        return "no furniture top under it"
    for lo, hi, path in boxes:
        near = lo[0] - CAT_CLEAR < x < hi[0] + CAT_CLEAR and lo[2] - CAT_CLEAR < z < hi[2] + CAT_CLEAR
        if near and hi[1] > top + 0.02 and lo[1] < top + COIN_LIFT + 0.35:
            return f"too close to {path}"
    return None


def check_coin_spots():
    boxes = solid_boxes()
    bad = [(s, p) for s in all_coin_spots() for p in [coin_spot_problem(*s, boxes)] if p]
    assert not bad, "coin spots the cat cannot reach: " + "; ".join(f"{s}: {p}" for s, p in bad)
    spots = all_coin_spots()
    assert len(set((round(x, 2), round(z, 2)) for x, z, _ in spots)) == len(spots), "a coin spot listed twice"


# Start points on the floor, one per room (x, z).
STARTS = {"living": (-2.8, 1.6), "kitchen": (2.2, 2.8), "hall": (0.0, -1.6), "bed": (-4.0, -2.4),
          "bath": (4.0, -2.0), "hallDoor": (-0.4, -4.8)}

# Mouse runs around a room's free floor (x, z waypoints).
MOUSE_PATHS = {
    "living": [(-6.6, 0.45), (-6.6, 4.8), (-2.8, 4.8), (-1.0, 2.2), (-3.0, 0.45)],
    "kitchen": [(1.2, 0.7), (1.3, 4.5), (6.4, 4.5), (6.6, 0.9), (3.0, 0.6)],
    "hall": [(-0.7, -0.8), (0.7, -1.6), (0.7, -4.4), (-0.7, -4.6), (-0.6, -2.6)],
    "bed": [(-3.0, -0.9), (-3.0, -4.4), (-5.6, -4.2), (-5.4, -2.6), (-4.2, -0.8)],
}


def on_path(room, i):
    x, z = MOUSE_PATHS[room][i]
    return [x, 0.0, z]


def place(obj, pos, yaw=0.0):
    o = dict(obj)
    o["position"] = r3(pos)
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


def numbered(objs):
    """Names targets apart (Vase1, Vase2, ...) so references and logs read well."""
    seen = {}
    for o in objs:
        base = o["name"]
        seen[base] = seen.get(base, 0) + 1
        o["name"] = f"{base}{seen[base]}"
    return objs


# ---------------------------------------------------------------- level tuning
# How each level's clock and coins are set (docs/level-tuning.md). One row per
# level: where its coins lie (areas, how many on furniture) and the excellent
# run the clock is made from, its time used and coins taken. The excellent
# run is the quickest of the autopilot's seeds, completed by the share of the
# coin tour for the coins it left; where it does not finish, an estimate: the
# scripted win's time plus the coin tour. tools/house/coin-route.py works the
# rows out and writes them here; this script then writes the clocks from them.
#       coins  on furniture  areas                                   best time  taken  source
TUNING = {
    1: (26, 0, "living kitchen hall bed bath", 34.5, 26, "autopilot"),
    2: (25, 0, "living kitchen hall bed bath", 35.7, 25, "autopilot"),
    3: (27, 0, "living kitchen hall bed bath", 33.9, 27, "autopilot"),
    4: (27, 0, "living kitchen hall bed bath", 35.8, 27, "autopilot"),
    5: (26, 0, "living kitchen hall bed bath garden", 49.8, 26, "autopilot"),
    6: (26, 0, "living kitchen hall bed bath garden", 46.7, 26, "autopilot"),
    7: (27, 1, "living kitchen hall bed bath garden", 48.5, 27, "estimate"),
    8: (27, 2, "living kitchen hall bed bath garden", 51.1, 27, "autopilot"),
    9: (28, 2, "living kitchen hall bed bath garden", 52.7, 28, "autopilot"),
    10: (28, 2, "living kitchen hall bed bath garden", 50.8, 28, "autopilot"),
    11: (29, 3, "living kitchen hall bed bath garden", 47.3, 29, "autopilot"),
    12: (28, 3, "living kitchen hall bed bath garden", 59.1, 28, "autopilot"),
    13: (30, 3, "living kitchen hall bed bath garden", 49.6, 30, "autopilot"),
    14: (30, 4, "living kitchen hall bed bath garden", 50.9, 30, "autopilot"),
    15: (31, 4, "living kitchen hall bed bath garden", 51.6, 31, "autopilot"),
    16: (26, 4, "living kitchen hall bed bath garden", 54.3, 26, "autopilot"),
    17: (31, 5, "living kitchen hall bed bath garden", 50.6, 31, "autopilot"),
    18: (32, 5, "living kitchen hall bed bath garden", 53.3, 32, "autopilot"),
    19: (22, 3, "living kitchen hall bed bath", 59.9, 22, "estimate"),
    20: (30, 6, "living kitchen hall bed bath garden", 52.2, 30, "estimate"),
}
# Score thresholds of the stars: up to 175 one, 176-375 two, 376-500 three.
TWO_STARS, THREE_STARS = 176, 376
# The player the tuning is made for, as multiples of the excellent run: a
# good run takes two and a half times its time and picks up three coins in
# five; a run that dawdles takes twice as long again and picks up one in five.
GOOD_PACE, GOOD_COINS = 2.5, 0.6
DAWDLE_PACE, DAWDLE_COINS = 5.0, 0.2


def margin(n):
    """Seconds the excellent run may lose and keep three stars: 30 s at level 1, 5 s at level 20."""
    return 30.0 - 25.0 * (n - 1) / 19.0


def time_limit(n):
    """The clock that gives the excellent run just three stars, plus the level's margin (whole 5 s)."""
    _, _, _, best, taken, _ = TUNING[n]
    return 5 * math.ceil((THREE_STARS + best - 5 * taken + margin(n)) / 5)


def run_score(limit, used, coins_taken):
    """What a finished run scores: time left plus 5 a coin, at most 500."""
    return min(500, round(limit - used + 5 * coins_taken))


def stars(score):
    return 3 if score >= THREE_STARS else 2 if score >= TWO_STARS else 1


def player_runs(n):
    """(limit, excellent, good, dawdle) scores of level n under the player model."""
    count, _, _, best, taken, _ = TUNING[n]
    limit = time_limit(n)
    return (limit, run_score(limit, best, taken), run_score(limit, GOOD_PACE * best, round(GOOD_COINS * count)),
            run_score(limit, DAWDLE_PACE * best, round(DAWDLE_COINS * count)))


def check_tuning():
    """The star promises of every level, and a median good run of 2-4 minutes."""
    for n in sorted(TUNING):
        count, _, _, best, _, _ = TUNING[n]
        limit, excellent, good, dawdle = player_runs(n)
        assert stars(excellent) == 3, f"level {n}: the excellent run scores {excellent}"
        assert stars(good) == 2, f"level {n}: a good run scores {good}"
        assert stars(dawdle) == 1, f"level {n}: a dawdling run scores {dawdle}"
        assert DAWDLE_PACE * best < limit, f"level {n}: a dawdling run of {DAWDLE_PACE * best:.0f} s runs out of {limit} s"
        assert limit < THREE_STARS, f"level {n}: three stars without a coin"
    good = sorted(GOOD_PACE * TUNING[n][3] for n in TUNING)
    median = (good[len(good) // 2 - 1] + good[len(good) // 2]) / 2
    assert 120 <= median <= 240, f"the median good run lasts {median:.0f} s"


def choose_coin_spots(n, start):
    """The level's coin spots: spread over its areas, farthest first from the start.

    Each pick is the free spot farthest from the start and every coin chosen so
    far, so the coins cover the areas evenly instead of clustering by chance.
    """
    count, on_furniture, areas, _, _, _ = TUNING[n]
    areas = areas.split()
    spots = [s for s in all_coin_spots() if area_of(s[0], s[1]) in areas]
    floor_spots = [s for s in spots if s[2] == 0]
    low = [s for s in spots if 0 < s[2] <= LOW_FURNITURE]
    high = [s for s in spots if s[2] > LOW_FURNITURE]
    # A third of the coins on furniture go on the higher tops, the rest on low ones.
    on_high = min(on_furniture // 3, len(high))
    assert on_furniture - on_high <= len(low) and count - on_furniture <= len(floor_spots), f"level {n}: too few spots"
    chosen = []

    def pick(pool, k):
        for _ in range(k):
            far = max(pool, key=lambda s: min(math.dist(s[:2], c[:2]) for c in chosen + [start]))
            pool.remove(far)
            chosen.append(far)

    pick(high, on_high)
    pick(low, on_furniture - on_high)
    pick(floor_spots, count - on_furniture)
    return chosen


def coins(n, start):
    return [place(coin(), [x, top + COIN_LIFT, z]) for x, z, top in choose_coin_spots(n, start)]


def mouse_path(room):
    pts = MOUSE_PATHS[room]
    return node("MousePath", comps=[{"type": "WaypointPath"}],
                kids=[node(f"Point{i}", [x, 0.0, z]) for i, (x, z) in enumerate(pts)])


LEVELS = []


def level(kind, keyword, count, objective, start, targets, broken_name=None, extra=()):
    """One level; its clock and coins come from TUNING. Trash levels point to the bins."""
    extra = list(extra) + ([bins_pointer()] if kind == "trash" else [])
    LEVELS.append(dict(kind=kind, keyword=keyword, count=count, objective=objective,
                       start=start, targets=targets, broken=broken_name, extra=extra))


def define_levels():
    # 1-6 teach one task kind each, near the start point, with time to spare.
    level("milk", "milk", 1, "Drink the milk", "kitchen", [place(milk_bowl(), [3.0, 0.0, 4.6])],
          "Prefabs/Broken/EmptyBowl")
    level("mouse", "mouse", 2, "Catch 2 mice", "living",
          [place(mouse(), [-4.2, 0, 1.6], 40), place(mouse(), [-1.6, 0, 4.2], 200)],
          extra=[mouse_path("living")])  # the replacement mice run it
    level("break", "vase", 2, "Knock down and break 2 vases", "living",
          [place(vase(), on("coffeeTable", -0.5, 0.6)), place(vase("vase", "#E3A857"), on("coffeeTable", 0.5, -0.6))],
          "Prefabs/Broken/BrokenVase")
    level("bath", "bath", 1, "Take a bath", "bath", [place(bath_foam(), on("bathInside"))])
    level("key", "key", 1, "Carry the key to the gate", "hall",
          [place(key(), [-4.4, 0.35, 2.0])], extra=[gate_trigger()])
    level("trash", "trash", 2, "Carry the trash into the garbage area", "hall",
          [place(trash("paper"), [1.25, 0, -4.2]), place(trash("can"), [1.2, 0, -3.7], 90)])
    # 7-13: more targets, higher places, less time.
    # Cake on the coffee table, one hop up from the floor.
    level("break", "plate", 3, "Knock down and break 3 plates", "kitchen",
          [place(plate(), on("coffeeTable", -0.5, 0.6)), place(plate(), on("coffeeTable", 0.5, -0.6)),
           place(plate(), on("coffeeTable", 0.0, 0.0))], "Prefabs/Broken/BrokenPlate")
    level("mouse", "mouse", 3, "Catch 3 running mice", "kitchen",
          [place(mouse("Level8/MousePath", 0.8, 0.0), on_path("kitchen", 0)),
           place(mouse("Level8/MousePath", 0.8, 6.0), on_path("kitchen", 2)),
           place(mouse(), [2.6, 0, 1.8], 120)], extra=[mouse_path("kitchen")])
    level("milk", "milk", 2, "Drink 2 bowls of milk", "living",
          [place(milk_bowl(), [-6.6, 0.0, 1.6]), place(milk_bowl(), [6.9, 0.0, 3.6])],
          "Prefabs/Broken/EmptyBowl")
    level("break", "cup", 3, "Knock down and break 3 cups", "kitchen",
          [place(cup(), on("coffeeTable", -0.5, 0.7)), place(cup(), on("coffeeTable", 0.5, -0.1)),
           place(cup(), on("coffeeTable", -0.5, -0.7), 60)],
          "Prefabs/Broken/BrokenCup")
    level("key", "key", 1, "Find the key on the bookshelf and carry it to the gate", "kitchen",
          [place(key(), on("bookshelf1", 0, -1, 0.2))], extra=[gate_trigger()])
    level("trash", "trash", 3, "Carry 3 pieces of trash into the garbage area", "kitchen",
          [place(trash("carton"), [2.6, 0, 1.0]), place(trash("paper"), [0.5, 0, -2.0]),
           place(trash("can"), [-0.6, 0, -1.4], 70)])
    level("bath", "bath", 1, "Take a bath", "bed", [place(bath_foam(), on("bathInside"))])
    # 14-20: targets spread over the house, tight clocks.
    level("break", "book", 4, "Knock 4 books off the coffee table", "living",
          [place(book(color="#C0392B"), on("coffeeTable", -0.5, 0.7)), place(book(color="#2980B9"), on("coffeeTable", 0.5, 0.7)),
           place(book(color="#27AE60"), on("coffeeTable", -0.5, -0.7)), place(book(color="#F39C12"), on("coffeeTable", 0.5, -0.7))])
    level("mouse", "mouse", 4, "Catch 4 running mice", "hall",
          [place(mouse("Level15/MousePath", 1.0, 0.0), on_path("bed", 0)),
           place(mouse("Level15/MousePath", 1.0, 5.0), on_path("bed", 2)),
           place(mouse("Level15/MousePath", 1.0, 10.0), on_path("bed", 3)),
           place(mouse(), [0.6, 0, -3.2], 160)], extra=[mouse_path("bed")])
    level("milk", "milk", 3, "Drink 3 bowls of milk", "hall",
          [place(milk_bowl(), [4.2, 0.0, 0.7]), place(milk_bowl(), [-4.2, 0.0, -3.4]),
           place(milk_bowl(), [5.7, 0.0, -4.75])], "Prefabs/Broken/EmptyBowl")
    level("break", "glass", 5, "Knock down and break 5 glasses", "hall",
          [place(glass(), on("coffeeTable", -0.5, 0.7)), place(glass(), on("coffeeTable", 0.5, 0.7)),
           place(glass(), on("coffeeTable", 0.0, 0.0)), place(glass(), on("coffeeTable", -0.5, -0.7)),
           place(glass(), on("coffeeTable", 0.5, -0.7))],
          "Prefabs/Broken/BrokenGlass")
    level("key", "key", 1, "Find the key in the bathroom and carry it to the gate", "bed",
          [place(key(), on("towelShelf0", 1, 0, 0.2))], extra=[gate_trigger()])
    level("trash", "trash", 4, "Carry 4 pieces of trash into the garbage area", "living",
          [place(trash("paper"), [-1.05, 0, 1.4]), place(trash("can"), [2.4, 0, 0.9], 90),
           place(trash("carton"), [3.1, 0, -1.9]), place(trash("paper"), [-0.2, 0, -1.0])])
    level("break", "vase", 6, "Knock down and break 6 vases", "hall",
          [place(vase(), on("coffeeTable", -0.5, 0.6)), place(vase("vase", "#E3A857"), on("coffeeTable", 0.5, 0.6)),
           place(vase("vase", "#9B59B6"), on("coffeeTable", -0.5, 0.0)), place(vase(), on("coffeeTable", 0.5, 0.0)),
           place(vase("vase", "#E74C3C"), on("coffeeTable", 0.5, -0.6)),
           place(vase("vase", "#27AE60"), on("coffeeTable", 0.0, 0.95))],
          "Prefabs/Broken/BrokenVase")


def level_template(n, d):
    name = f"Level{n}"
    sx, sz = STARTS[d["start"]]
    info = {"type": "LevelInfo", "levelNo": str(n), "startingPos": {"ref": f"{name}/StartPoint"},
            "timmer": float(time_limit(n)), "taskImg": f"Textures/tasks/{d['keyword']}",
            "totalTaskCollection": d["count"], "taskKeyword": d["keyword"], "broken": d["broken"],
            "Objective": d["objective"]}
    kids = [node("StartPoint", [sx, 0.05, sz])]
    kids.append(node("Targets", kids=numbered(d["targets"])))
    kids += d["extra"]
    kids.append(node("Coins", kids=numbered(coins(n, (sx, sz)))))
    return {"object": node(name, comps=[info], kids=kids)}


# ---------------------------------------------------------------- output
def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    write("prefabs/MainEnviornment.json", {"object": environment()})
    for kind, make in TARGETS.items():
        write(f"prefabs/Targets/{kind.capitalize()}.json", {"object": make()})
    for name, obj in BROKEN.items():
        write(f"prefabs/Broken/{name}.json", {"object": obj})
    # The replacement mouse spawned after a catch runs the level's path.
    m = node("Mouse", tag="mouse", comps=[body(0.2, kinematic=True, freeze=True), box_col([0.12, 0.12, 0.28], [0, 0.06, 0]),
                                          offscreen("mouse"), {"type": "PathFollower", "speed": 0.9}],
             kids=[marker(0.4)] + mouse_parts())
    write("prefabs/Mouse.json", {"object": m})
    define_levels()
    assert len(LEVELS) == 20 and sorted(TUNING) == list(range(1, 21)), (len(LEVELS), sorted(TUNING))
    check_coin_spots()
    check_tuning()
    for i, d in enumerate(LEVELS, 1):
        write(f"prefabs/Levels/Level{i}.json", level_template(i, d))
    print(f"wrote the house, {len(TARGETS)} targets, {len(BROKEN)} broken pieces and {len(LEVELS)} levels to {ASSETS}")


if __name__ == "__main__":
    main()
