import json, os, sys
# Writes the generated scenes: scenes/GamePlay.json (the HUD, panels and level
# list), scenes/Home.json, scenes/Splash.json and scenes/build.json, with the
# star strip and the cat preview's render target under textures/.
# Run: python3 tools/scenes/gen-scenes.py [ASSET_DIR]   (default: assets/ next to tools/)
# It reads the cat templates gen-cats.py wrote into the same directory.
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
os.makedirs(ROOT + '/scenes', exist_ok=True)

def R(amin, amax, pos, size, pivot=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "position": list(pos), "size": list(size)}
def FILL(pos=(0, 0), size=(0, 0)):
    return R((0, 0), (1, 1), pos, size)
def BLEED():
    # A full-window backdrop: its picture runs under a banner's strip too.
    r = FILL(); r["bleed"] = True; return r
def IMG(color, radius=0, ray=True, **kw):
    c = {"type": "UiImage", "color": color, "cornerRadius": radius}
    if not ray: c["raycastTarget"] = False
    c.update(kw); return c
def TXT(t, size, color="#FFFFFF", align=1, outline=0, ocolor="#00000000", shadow=None, **kw):
    c = {"type": "UiText", "text": t, "fontSize": size, "color": color, "align": align}
    if outline: c["outlineWidth"] = outline; c["outlineColor"] = ocolor
    if shadow: c["shadowOffset"] = list(shadow); c["shadowColor"] = "#00000080"
    c.update(kw); return c
def O(name, comps=(), children=(), active=True, **kw):
    o = {"name": name}
    if not active: o["active"] = False
    o.update(kw)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o
def CALL(op, target=None, arg=None):
    b = {"call": op}
    if target: b["target"] = {"ref": target}
    if arg is not None: b["arg"] = arg
    return b
def BUTTON(name, label, calls, amin, pos, size, color, ocolor, font=40, pivot=(0.5, 0.5), amax=None, radius=None, extra=()):
    return O(name, [R(amin, amax or amin, pos, size, pivot), IMG(color, radius if radius is not None else size[1] / 2),
                    {"type": "Button", "onClick": calls}],
             [O("Label", [FILL(), TXT(label, font, "#FFFFFF", 1, 3, ocolor, (0, 3))])] + list(extra))
def LABEL(name, t, size, amin, pos, box, color="#FFFFFF", pivot=(0.5, 0.5), align=1, **kw):
    return O(name, [R(amin, amin, pos, box, pivot), TXT(t, size, color, align, **kw)])

ORANGE, ORANGE_D = "#F08A3C", "#9C4A12"
BLUE, BLUE_D = "#5B8DEF", "#23418A"
GREEN, GREEN_D = "#5CC469", "#23672C"
RED, RED_D = "#E5534B", "#7A1E19"
PURPLE = "#7B5CD6"
# Opaque: a dialog over another (the keys page over the settings over the
# pause panel) hides the labels of the one under it.
CARD = "#2B2140"
CARD_EDGE = "#FFE9A8"
GOLD = "#FFC83D"
PILL = "#1E1630B8"

def overlay(name, children, active=False, dim="#0E0A18A6"):
    # The dimming reaches the window's edges and darkens a banner alike.
    return O(name, [BLEED(), IMG(dim, dimsOverlay=True), {"type": "UiGroup"}], children, active=active)

def card(w, h, title, children, title_color=None, pos=(0, 0)):
    ribbon, edge = (RED, RED_D) if title_color == RED else (ORANGE, ORANGE_D)
    return O("Card", [R((0.5, 0.5), (0.5, 0.5), pos, (w, h), (0.5, 0.5)), IMG(CARD, 44)], [
        O("Ribbon", [R((0.5, 0), (0.5, 0), (0, -44), (w * 0.72, 110), (0.5, 0)), IMG(ribbon, 55)], [
            O("Title", [FILL(), TXT(title, 62, "#FFFFFF", 1, 4, edge, (0, 4))])]),
    ] + children)

# ---------------- the settings dialog (main menu and pause panel) ----------------
# Two columns of rows in one card: a caption on the left of each row and its
# control on the right. Volumes and the camera's sensitivity step with - and
# + round a bar that shows the value; two-way choices are switches whose
# green "ON" face shows while on; the rest are buttons naming their choice.
TEAL2, TEAL2_D = "#35B8A6", "#176357"
def settings_dialog(path, close_calls):
    d = path + "SettingsDialog/Card/"
    dd = path + "SettingsDialog/DisplayDialog/Card/"
    def caption(t):
        return O("Caption", [R((0, 0.5), (0, 0.5), (0, 0), (330, 80), (0, 0.5)), TXT(t, 38, "#F3ECFF", 0, 2, "#1B1429")])
    def slider(name, label, col, row, down, up):
        base = d + col + "/" + name + "/"
        return O(name, [R((0, 0), (0, 0), (0, 86 * row), (760, 76), (0, 0))], [
            caption(label),
            BUTTON("Down", "\u2212", down, (0, 0.5), (370, 0), (76, 76), BLUE, BLUE_D, 48, (0, 0.5)),
            O("Bar", [R((0, 0.5), (0, 0.5), (466, 0), (190, 52), (0, 0.5)), IMG("#1B1429", 26, False),
                      {"type": "ProgressBar", "minValue": 0, "maxValue": 10, "wholeNumbers": True,
                       "fill": {"ref": base + "Bar/Fill"}}], [
                O("Fill", [FILL((5, 5), (-10, -10)), IMG(GREEN, 21, False, fillMethod=1, fillAmount=1)]),
                O("Value", [FILL(), TXT("100 %", 32, "#FFFFFF", 1, 3, "#1B1429")])]),
            BUTTON("Up", "+", up, (0, 0.5), (676, 0), (76, 76), BLUE, BLUE_D, 48, (0, 0.5)),
        ])
    def switch_row(name, label, col, row, op, base_path=None):
        base = (base_path or d + col + "/") + name + "/Switch/"
        return O(name, [R((0, 0), (0, 0), (0, 86 * row), (760, 76), (0, 0))], [
            caption(label),
            O("Switch", [R((0, 0.5), (0, 0.5), (552, 0), (200, 76), (0, 0.5)), IMG("#4A3D63", 38),
                         {"type": "Toggle", "checkmark": {"ref": base + "On"},
                          "onValueChanged": [CALL("SettingsDialog." + op)]}], [
                O("Label", [FILL(), TXT("OFF", 36, "#CFC3E8", 1)]),
                O("On", [FILL(), IMG(GREEN, 38, False)], [O("Label", [FILL(), TXT("ON", 36, "#FFFFFF", 1, 3, GREEN_D)])]),
            ]),
        ])
    def choice_row(name, label, col, row, op, first, calls=None, color=(TEAL2, TEAL2_D)):
        return O(name, [R((0, 0), (0, 0), (0, 86 * row), (760, 76), (0, 0))], [
            caption(label),
            BUTTON("Choice", first, calls or [CALL("SettingsDialog." + op)], (0, 0.5), (472, 0), (280, 76), color[0], color[1], 36, (0, 0.5)),
        ])
    def vol(name, label, row, which):
        return slider(name, label, "Left", row, [CALL("SettingsDialog.VolumeDown", arg=which)], [CALL("SettingsDialog.VolumeUp", arg=which)])
    left = O("Left", [R((0, 0), (0, 0), (70, 110), (760, 600), (0, 0))], [
        vol("Master", "Volume", 0, "master"), vol("Music", "Music", 1, "music"), vol("Effects", "Effects", 2, "effects"),
        slider("Sensitivity", "Camera speed", "Left", 3, [CALL("SettingsDialog.SensitivityDown")], [CALL("SettingsDialog.SensitivityUp")]),
        switch_row("InvertX", "Invert turn", "Left", 4, "InvertXChanged"),
        switch_row("InvertY", "Invert tilt", "Left", 5, "InvertYChanged"),
        slider("DeadZone", "Stick dead zone", "Left", 6, [CALL("SettingsDialog.DeadZoneDown")], [CALL("SettingsDialog.DeadZoneUp")]),
    ])
    left["children"][3]["children"][2]["components"][2]["maxValue"] = 12
    left["children"][6]["children"][2]["components"][2]["maxValue"] = 8
    # The window and drawing choices have a page of their own, like the keys.
    right = O("Right", [R((0, 0), (0, 0), (880, 110), (760, 600), (0, 0))], [
        choice_row("Touch", "Touch controls", "Right", 0, "NextTouchControls", "AUTO"),
        choice_row("Display", "Display", "Right", 1, None, "CHANGE",
                   [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Show", path + "SettingsDialog/DisplayDialog")],
                   (PURPLE, "#3B2A78")),
        switch_row("ReducedMotion", "Reduced motion", "Right", 2, "ReducedMotionChanged"),
        choice_row("Run", "Run key", "Right", 3, "NextRunMode", "HOLD"),
        switch_row("SwingBehind", "Camera swing", "Right", 4, "SwingBehindChanged"),
        choice_row("HudText", "HUD text", "Right", 5, "NextHudText", "NORMAL"),
        choice_row("Keys", "Keys", "Right", 6, None, "REBIND",
                   [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Show", path + "SettingsDialog/KeysDialog")],
                   (PURPLE, "#3B2A78")),
    ])
    # Set low enough that the top-right banner ad leaves the title clear.
    c = card(1710, 860, "Settings", pos=(0, 72), children=[left, right,
        BUTTON("CloseButton", "CLOSE", close_calls, (0.5, 1), (0, -36), (360, 100), GREEN, GREEN_D, 42, (0.5, 1))])
    # The display page, over the dialog.
    display_rows = O("Rows", [R((0, 0), (0, 0), (170, 110), (760, 600), (0, 0))], [
        choice_row("WindowSize", "Window size", None, 0, "NextWindowSize", "1280\u00d7720"),
        switch_row("Fullscreen", "Fullscreen", None, 1, "FullscreenChanged", dd + "Rows/"),
        switch_row("Vsync", "V-sync", None, 2, "VsyncChanged", dd + "Rows/"),
        choice_row("FrameCap", "Frame cap", None, 3, "NextFrameCap", "NONE"),
        switch_row("Shadows", "Shadows", None, 4, "ShadowsChanged", dd + "Rows/"),
        choice_row("RenderScale", "3D resolution", None, 5, "NextRenderScale", "100 %"),
        switch_row("Ghost", "Best run's ghost", None, 6, "GhostChanged", dd + "Rows/"),
    ])
    display_card = card(1100, 940, "Display", pos=(0, 60), children=[display_rows,
        O("Note", [R((0, 0), (1, 0), (60, 715), (-120, 80)),
                   TXT("Shadows off and a lower 3D resolution keep drawing smooth without a graphics card.", 28, "#CFC3E8", 1)]),
        BUTTON("BackButton", "BACK", [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", path + "SettingsDialog/DisplayDialog")],
               (0.5, 1), (0, -30), (340, 90), GREEN, GREEN_D, 42, (0.5, 1)),
    ])
    display = overlay("DisplayDialog", [display_card])
    display["components"] += [{"type": "PanelSwitch"},
        {"type": "FocusScope", "onBack": [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", path + "SettingsDialog/DisplayDialog")],
         "firstSelected": {"ref": dd + "Rows/WindowSize/Choice"}}]
    L, Rt, D = d + "Left/", d + "Right/", dd + "Rows/"
    behaviour = {"type": "SettingsDialog",
        "masterBar": {"ref": L + "Master/Bar"}, "musicBar": {"ref": L + "Music/Bar"},
        "effectsBar": {"ref": L + "Effects/Bar"}, "sensitivityBar": {"ref": L + "Sensitivity/Bar"},
        "masterText": {"ref": L + "Master/Bar/Value"},
        "deadZoneBar": {"ref": L + "DeadZone/Bar"}, "deadZoneText": {"ref": L + "DeadZone/Bar/Value"}, "musicText": {"ref": L + "Music/Bar/Value"},
        "effectsText": {"ref": L + "Effects/Bar/Value"}, "sensitivityText": {"ref": L + "Sensitivity/Bar/Value"},
        "invertX": {"ref": L + "InvertX/Switch"}, "invertY": {"ref": L + "InvertY/Switch"},
        "fullscreen": {"ref": D + "Fullscreen/Switch"}, "vsync": {"ref": D + "Vsync/Switch"},
        "reducedMotion": {"ref": Rt + "ReducedMotion/Switch"},
        "touchText": {"ref": Rt + "Touch/Choice/Label"}, "runText": {"ref": Rt + "Run/Choice/Label"},
        "frameCapText": {"ref": D + "FrameCap/Choice/Label"},
        "windowSizeText": {"ref": D + "WindowSize/Choice/Label"}, "renderScaleText": {"ref": D + "RenderScale/Choice/Label"},
        "shadows": {"ref": D + "Shadows/Switch"},
        "swingBehind": {"ref": Rt + "SwingBehind/Switch"}, "ghost": {"ref": D + "Ghost/Switch"}, "hudTextText": {"ref": Rt + "HudText/Choice/Label"}}
    # The keys page, over the dialog: a row per action naming its key or
    # mouse button, in two columns, and what the gamepad's buttons do.
    kd = path + "SettingsDialog/KeysDialog/Card/"
    actions = ["Forward", "Back", "Left", "Right", "Jump", "Run", "Meow", "Pause", "Attack"]
    def key_row(i, a):
        col, row = (0, i) if i < 5 else (1, i - 5)
        return O(a, [R((0, 0), (0, 0), (70 + 810 * col, 110 + 80 * row), (760, 70), (0, 0))], [
            O("Caption", [R((0, 0.5), (0, 0.5), (0, 0), (330, 70), (0, 0.5)), TXT(a, 38, "#F3ECFF", 0, 2, "#1B1429")]),
            BUTTON("Key", "W", [CALL("KeyBindingsDialog.Rebind", arg=i)], (0, 0.5), (372, 0), (380, 64), BLUE, BLUE_D, 34, (0, 0.5)),
        ])
    rows = [key_row(i, a) for i, a in enumerate(actions)]
    pad = O("Pad", [R((0, 0), (0, 0), (880, 430), (760, 150), (0, 0))], [
        O("Title", [R((0, 0), (1, 0), (0, 0), (0, 44)), TXT("Gamepad (fixed)", 32, GOLD, 0)]),
        O("List", [R((0, 0), (1, 0), (0, 48), (0, 100)),
                   TXT("Left stick moves \u00b7 right stick turns the camera \u00b7 A jumps \u00b7 "
                       "B goes back \u00b7 Start pauses \u00b7 D-pad moves between buttons", 28, "#CFC3E8", 0)]),
    ])
    keys_card = card(1710, 860, "Keys", pos=(0, 72), children=rows + [pad,
        O("Message", [R((0, 0), (1, 0), (60, 600), (-120, 50)), TXT("", 32, GOLD, 1)]),
        BUTTON("ResetButton", "RESET", [CALL("KeyBindingsDialog.ResetKeys")], (0.5, 1), (-200, -36), (340, 90), ORANGE, ORANGE_D, 42, (0.5, 1)),
        BUTTON("BackButton", "BACK", [CALL("KeyBindingsDialog.Close")], (0.5, 1), (200, -36), (340, 90), GREEN, GREEN_D, 42, (0.5, 1)),
    ])
    keys = overlay("KeysDialog", [keys_card])
    keys["components"] += [{"type": "PanelSwitch"},
        {"type": "KeyBindingsDialog", "keyLabels": [{"ref": kd + a + "/Key/Label"} for a in actions], "message": {"ref": kd + "Message"}},
        # Escape is the page's own: it also cancels a key being waited for.
        {"type": "FocusScope", "onBack": [CALL("KeyBindingsDialog.Close")], "escapeGoesBack": False,
         "firstSelected": {"ref": kd + "Forward/Key"}}]
    o = overlay("SettingsDialog", [c, display, keys])
    o["components"] += [{"type": "PanelSwitch"}, behaviour,
                        {"type": "FocusScope", "onBack": list(close_calls), "firstSelected": {"ref": d + "CloseButton"}}]
    return o

P = "Canvas/"
# ---------------- HUD ----------------
# The pieces that carry the HUD's text grow a quarter with the player's
# "large HUD text" (HudTextSize), each from its own corner; the layout leaves
# them room to (the coin pill stops short of the level banner when grown).
LARGE = {"type": "HudTextSize"}
timer_pill = O("TimerPill", [R((0, 0), (0, 0), (36, 30), (300, 96)), IMG(PILL, 48), LARGE], [
    O("Clock", [R((0, 0.5), (0, 0.5), (14, 0), (70, 70), (0, 0.5)), IMG("#FFFFFF", 35)], [
        O("Face", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (56, 56), (0.5, 0.5)), IMG("#F6E7CF", 28)]),
        O("HandUp", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (8, 24), (0.5, 1)), IMG("#2B2140", 4)]),
        O("HandRight", [R((0.5, 0.5), (0.5, 0.5), (-4, -4), (22, 8), (0, 0)), IMG(ORANGE, 4)]),
    ]),
    O("Timer", [R((0, 0), (1, 1), (96, 0), (-110, 0)), TXT("00:00", 56, "#FFFFFF", 1, 3, "#2B2140", (0, 3))]),
])
task_pill = O("TaskPill", [R((0, 0), (0, 0), (36, 140), (300, 110)), IMG(PILL, 40), LARGE], [
    O("TaskImageFrame", [R((0, 0.5), (0, 0.5), (12, 0), (88, 88), (0, 0.5)), IMG("#FFFFFF", 22)], [
        O("TaskImage", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76), (0.5, 0.5)), IMG("#FFFFFF", 16)]),
    ]),
    O("TaskCount", [R((0, 0), (1, 1), (108, 0), (-120, 0)), TXT("0/0", 56, "#FFE45C", 1, 3, "#2B2140", (0, 3))]),
])
coin_pill = O("CoinPill", [R((1, 0), (1, 0), (-150, 30), (300, 96), (1, 0)), IMG(PILL, 48), LARGE], [
    O("Coin", [R((0, 0.5), (0, 0.5), (14, 0), (70, 70), (0, 0.5)), IMG(GOLD, 35)], [
        O("Inner", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (48, 48), (0.5, 0.5)), IMG("#F2A81D", 24)]),
        O("Shine", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (12, 30), (0.5, 0.5)), IMG("#FFF1B8", 6)]),
    ]),
    O("Coins", [R((0, 0), (1, 1), (96, 0), (-110, 0)), TXT("0", 56, "#FFFFFF", 1, 3, "#2B2140", (0, 3))]),
])
pause_btn = O("PauseButton", [R((1, 0), (1, 0), (-36, 30), (100, 100), (1, 0)), IMG(ORANGE, 50),
                              {"type": "Button", "onClick": [CALL("GameManager.PauseButton")]}], [
    O("BarLeft", [R((0.5, 0.5), (0.5, 0.5), (-12, 0), (16, 44), (0.5, 0.5)), IMG("#FFFFFF", 5, False)]),
    O("BarRight", [R((0.5, 0.5), (0.5, 0.5), (12, 0), (16, 44), (0.5, 0.5)), IMG("#FFFFFF", 5, False)]),
])
# A real mute button: the same stored switch as the main menu's, under the
# pause button.
sound_icon = O("SoundIcon", [R((1, 0), (1, 0), (-52, 150), (68, 68), (1, 0)), IMG(PILL, 34),
                             {"type": "Button", "onClick": [CALL("GameManager.SoundButton")]}], [
    O("Note", [FILL(), TXT("\u266a", 44, "#FFFFFF", 1)]),
    O("SoundOffLine", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 8), (0.5, 0.5)), IMG(RED, 4, False)],
      rotation=[0, 0, 45]),
])
# Right under the level banner and no wider: the camera keeps the cat low in
# the picture, so a message there stays clear of it for as long as it shows,
# and of the corner pills at any window shape.
message = O("MsgDisplay", [R((0.5, 0), (0.5, 0), (0, 166), (680, 90), (0.5, 0)),
                           TXT("", 54, "#FFFFFF", 1, 4, "#2B2140", (0, 4)), LARGE], active=False)
# The doing indicator: while the cat keeps touching the milk or the bath, a
# ring fills round the task picture for a second and then confirms the action
# (GameManager.doingTrue). Its first child shows the task picture. It and
# the bar under it keep low, below the cat and the bowl it drinks from.
doing = O("DotingSomething", [R((0.5, 1), (0.5, 1), (0, -250), (170, 170), (0.5, 0.5)),
                              IMG("#7FD36B", 85, False, fillMethod=2, fillAmount=0),
                              {"type": "DoingIndicator", "duration": 1.0, "onFilled": [CALL("GameManager.doingTrue")]}, LARGE], [
    O("DoingImage", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (124, 124), (0.5, 0.5)), IMG("#FFFFFF", 62, False)]),
    O("DoingLabel", [R((0.5, 0), (0.5, 0), (0, -56), (400, 50), (0.5, 0)),
                     TXT("Hold on...", 36, "#FFFFFF", 1, 3, "#2B2140", (0, 3))]),
], active=False)
# The progress fill of an eat, drink or bath action: a rounded bar under the
# doing indicator (the radial fill wants a ring picture, which the HUD has none of).
ring = O("ProgressRing", [R((0.5, 1), (0.5, 1), (0, -125), (300, 34), (0.5, 0.5)), IMG("#1E1630C0", 17, False),
                          {"type": "ProgressBar", "minValue": 0, "maxValue": 100, "wholeNumbers": True,
                           "fill": {"ref": P + "GamePanel/ProgressRing/Fill"}}], [
    O("Fill", [FILL((5, 5), (-10, -10)), IMG("#7FD36B", 12, False, fillMethod=1, fillAmount=0)]),
], active=False)
# Without the on-screen buttons a line at the foot of the HUD names the keys
# as the player has bound them.
keys_hint = O("KeysHint", [R((0.5, 1), (0.5, 1), (0, -12), (1100, 44), (0.5, 1)),
                           TXT("", 28, "#FFFFFFD8", 1, 2, "#2B2140", (0, 2)),
                           {"type": "BindingHint", "withoutTouchControls": True,
                            "pattern": "{Jump} jump \u00b7 {Run} run \u00b7 {Attack} attack \u00b7 {Meow} meow \u00b7 {Pause} pause"}])
game_panel = O("GamePanel", [FILL()],
               [timer_pill, task_pill, sound_icon, coin_pill, pause_btn, message, doing, ring, keys_hint])

# on-screen controls: the stick and jump visuals sit where the touch controls read them
stick = O("Joystick", [R((0, 1), (0, 1), (270, -250), (250, 250), (0.5, 0.5)), IMG("#FFFFFF2E", 125, False)], [
    O("Knob", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110), (0.5, 0.5)), IMG("#FFFFFF70", 55, False)]),
    O("Hint", [R((0.5, 1), (0.5, 1), (0, 12), (300, 40), (0.5, 0)), TXT("drag to move", 26, "#FFFFFFC0", 1, 0, "#0", (0, 2))]),
])
# The action buttons keep to the lower right corner, beside the jump button
# (which the touch controls place from the same corner); `pos` is measured
# from that corner.
def action(name, glyph, caption, op, pos, size, color):
    return O(name, [R((1, 1), (1, 1), pos, (size, size), (0.5, 0.5)), IMG(color, size / 2),
                    {"type": "HudActionButtons"},
                    {"type": "Button", "onClick": [CALL("HudActionButtons." + op)]}], [
        O("Label", [FILL((0, -6)), TXT(glyph, size * 0.4, "#FFFFFF", 1, 0, "#0", (0, 3))]),
        O("Caption", [R((0, 1), (1, 1), (0, -size * 0.3), (0, 34), (0, 0)), TXT(caption, 24, "#FFFFFF", 1)]),
    ])
# The touch controls live here, so the stick and jump button work (and show)
# only while the HUD's controls do.
controls = O("Controls", [FILL(), {"type": "TouchControls"}], [
    stick,
    action("AttackButton", "\u2694", "ATTACK", "AttackButton", (1480 - 1920, 930 - 1080), 150, "#E5534BD0"),
    action("MeowButton", "\u266b", "MEOW", "MeowButton", (1740 - 1920, 620 - 1080), 136, "#7B5CD6D0"),
])
panel_canvas = O("ControlsPanel", [FILL(), {"type": "PanelSwitch"}], [controls])

# The banner has no room to grow between the corner pills: only its text does.
level_banner = O("LevelBanner", [R((0.5, 0), (0.5, 0), (0, 24), (780, 128), (0.5, 0)), IMG(PILL, 36, False),
                                 {"type": "HudTextSize", "largeScale": 1.15, "textOnly": True}], [
    O("LevelNo", [R((0, 0), (1, 0), (0, 8), (0, 52)), TXT("Level NO 1", 40, GOLD, 1, 3, "#2B2140", (0, 3))]),
    O("Objective", [R((0, 0), (1, 0), (20, 60), (-40, 60)), TXT("", 34, "#FFFFFF", 1, 2, "#2B2140", (0, 2))]),
])

# ---------------- panels ----------------
start_panel = overlay("MainPanel", [card(980, 560, "Ready, kitty?", [
    O("Hint", [R((0, 0), (1, 0), (60, 110), (-120, 150)),
               TXT("Finish the task at the top before the clock runs out. Coins you find are yours to keep!", 38, "#F3ECFF", 1)]),
    O("Paw", [R((0.5, 0), (0.5, 0), (0, 252), (600, 56), (0.5, 0)), TXT("\u2605  Stars for time left and coins  \u2605", 32, GOLD, 1)]),
    # The keys as the player has them (rebinding rewrites the line).
    O("Keys", [R((0, 0), (1, 0), (30, 316), (-60, 50)), TXT("", 24, "#CFC3E8", 1),
               {"type": "BindingHint", "pattern": "{Forward}{Left}{Back}{Right} walk \u00b7 {Jump} jumps \u00b7 {Run} runs \u00b7 {Attack} attacks \u00b7 {Meow} meows"}]),
    BUTTON("PlayButton", "PLAY", [CALL("GameManager.PlayButton")], (0.5, 1), (0, -50), (380, 120), GREEN, GREEN_D, 60, (0.5, 1)),
])], active=True, dim="#0E0A1870")

pause_panel = overlay("PausePanel", [card(820, 770, "Paused", [
    BUTTON("ResumeButton", "RESUME", [CALL("GameManager.ResumeButton"), CALL("PanelSwitch.Show", P + "ControlsPanel")], (0.5, 0), (0, 130), (440, 110), GREEN, GREEN_D, 48, (0.5, 0)),
    BUTTON("SettingsButton", "SETTINGS", [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Show", P + "SettingsDialog")], (0.5, 0), (0, 265), (440, 110), TEAL2, TEAL2_D, 48, (0.5, 0)),
    BUTTON("RestartButton", "RESTART", [CALL("GameManager.RestartButton")], (0.5, 0), (0, 400), (440, 110), BLUE, BLUE_D, 48, (0.5, 0)),
    BUTTON("HomeButton", "HOME", [CALL("GameManager.HomeButton")], (0.5, 0), (0, 535), (440, 110), ORANGE, ORANGE_D, 48, (0.5, 0)),
])])
play_settings = settings_dialog(P, [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", P + "SettingsDialog")])

def star(name, x, y, size):
    return O(name, [R((0.5, 0), (0.5, 0), (x, y), (size, size), (0.5, 0.5)), IMG("#00000000", 0, False)], [
        O("Glyph", [FILL((0, -size * 0.06)), TXT("\u2605", size * 0.95, GOLD, 1, 4, "#B5650D", (0, 5))])])
def slot(name, x, y, size):
    return O(name, [R((0.5, 0), (0.5, 0), (x, y), (size, size), (0.5, 0.5))], [
        O("Glyph", [FILL((0, -size * 0.06)), TXT("\u2605", size * 0.95, "#4A3D63", 1)])])
def stat(name, caption, field, y, icon_color):
    return O(name, [R((0.5, 0), (0.5, 0), (0, y), (560, 84), (0.5, 0)), IMG("#1B1429", 42)], [
        O("Icon", [R((0, 0.5), (0, 0.5), (16, 0), (56, 56), (0, 0.5)), IMG(icon_color, 28)]),
        O("Caption", [R((0, 0), (0.6, 1), (90, 0), (-90, 0)), TXT(caption, 38, "#E8E0F5", 0)]),
        O(field, [R((0.6, 0), (1, 1), (0, 0), (-30, 0)), TXT("0", 46, "#FFFFFF", 2, 3, "#2B2140")]),
    ])
complete_panel = overlay("LevelCompletePanel", [card(1000, 900, "Level Complete!", pos=(0, 60), children=[
    # Below the ribbon: the big middle star's top clears its lower edge.
    slot("Slot1", -190, 200, 150), slot("Slot2", 0, 178, 190), slot("Slot3", 190, 200, 150),
    star("Star1", -190, 200, 150), star("Star2", 0, 178, 190), star("Star3", 190, 200, 150),
    stat("CoinsRow", "Coins", "CollectedCoin", 300, GOLD),
    stat("ScoreRow", "Score", "TotalScore", 396, "#7FD36B"),
    BUTTON("WatchReplayButton", "WATCH REPLAY", [CALL("ReplayControls.WatchReplayButton")], (0.5, 1), (0, -295), (420, 100), PURPLE, "#3B2A78", 42, (0.5, 1)),
    BUTTON("NextButton", "NEXT \u25b6", [CALL("GameManager.NextButton")], (0.5, 1), (0, -170), (420, 110), GREEN, GREEN_D, 50, (0.5, 1)),
    BUTTON("RestartButton", "\u21bb", [CALL("GameManager.RestartButton")], (0.5, 1), (-235, -40), (110, 110), BLUE, BLUE_D, 56, (0.5, 1)),
    BUTTON("HomeButton", "\u2302", [CALL("GameManager.HomeButton")], (0.5, 1), (-95, -40), (110, 110), ORANGE, ORANGE_D, 56, (0.5, 1)),
    BUTTON("RateButton", "RATE \u2605", [CALL("PanelSwitch.Show", P + "RateUsPanel")], (0.5, 1), (135, -40), (300, 110), PURPLE, "#3B2A78", 44, (0.5, 1)),
])])
failed_panel = overlay("LevelFailedPanel", [card(860, 720, "Time's Up!", [
    O("Sad", [R((0.5, 0), (0.5, 0), (0, 110), (700, 120), (0.5, 0)), TXT("The clock ran out before the task was done. Try again?", 38, "#F3ECFF", 1)]),
    BUTTON("WatchReplayButton", "WATCH REPLAY", [CALL("ReplayControls.WatchReplayButton")], (0.5, 1), (0, -300), (460, 110), PURPLE, "#3B2A78", 44, (0.5, 1)),
    BUTTON("RestartButton", "TRY AGAIN", [CALL("GameManager.RestartButton")], (0.5, 1), (0, -170), (460, 110), GREEN, GREEN_D, 48, (0.5, 1)),
    BUTTON("HomeButton", "HOME", [CALL("GameManager.HomeButton")], (0.5, 1), (0, -40), (460, 110), ORANGE, ORANGE_D, 48, (0.5, 1)),
], title_color=RED)])
rate_panel = overlay("RateUsPanel", [card(820, 520, "Enjoying it?", [
    O("Ask", [R((0.5, 0), (0.5, 0), (0, 110), (680, 120), (0.5, 0)), TXT("A rating in the store helps other cat lovers find the game.", 36, "#F3ECFF", 1)]),
    O("Stars", [R((0.5, 0), (0.5, 0), (0, 230), (600, 90), (0.5, 0)), TXT("\u2605 \u2605 \u2605 \u2605 \u2605", 70, GOLD, 1, 3, "#B5650D")]),
    BUTTON("RateNowButton", "RATE NOW", [CALL("GameManager.RateUsButton", arg="")], (0.5, 1), (-170, -40), (300, 100), GREEN, GREEN_D, 42, (0.5, 1)),
    BUTTON("LaterButton", "LATER", [CALL("PanelSwitch.Hide", P + "RateUsPanel")], (0.5, 1), (170, -40), (300, 100), BLUE, BLUE_D, 42, (0.5, 1)),
])])
rate_panel["components"].append({"type": "PanelSwitch"})

loading_panel = O("LoadingPanel", [FILL(), IMG("#1B1429"), {"type": "UiGroup"}], [
    O("Title", [R((0.5, 0.5), (0.5, 0.5), (0, -140), (1200, 120), (0.5, 0.5)), TXT("Housecat Havoc", 96, GOLD, 1, 5, "#B5650D", (0, 6))]),
    O("LoadingBar", [R((0.5, 0.5), (0.5, 0.5), (0, 40), (1000, 56), (0.5, 0.5)), IMG("#3A2F52", 28),
                     {"type": "ProgressBar", "minValue": 0, "maxValue": 100, "wholeNumbers": True,
                      "fill": {"ref": P + "LoadingPanel/LoadingBar/Fill"}}], [
        O("Fill", [FILL((6, 6), (-12, -12)), IMG(ORANGE, 22, fillMethod=1, fillAmount=0)]),
    ]),
    O("LoadingPercentage", [R((0.5, 0.5), (0.5, 0.5), (0, 130), (800, 70), (0.5, 0.5)), TXT("Loading 0%", 44, "#FFFFFF", 1, 2, "#2B2140")]),
], active=False)

# Keyboard and gamepad reach the panels' buttons; during play there is no
# focus, so Space jumps.
def play_scope(panel, first, back=()):
    panel["components"].append({"type": "FocusScope", "firstSelected": {"ref": P + first}, "onBack": list(back)})
play_scope(start_panel, "MainPanel/Card/PlayButton")
play_scope(pause_panel, "PausePanel/Card/ResumeButton",
           [CALL("GameManager.ResumeButton"), CALL("PanelSwitch.Show", P + "ControlsPanel")])
play_scope(complete_panel, "LevelCompletePanel/Card/NextButton")
play_scope(failed_panel, "LevelFailedPanel/Card/RestartButton")
play_scope(rate_panel, "RateUsPanel/Card/RateNowButton", [CALL("PanelSwitch.Hide", P + "RateUsPanel")])
# The loading overlay holds the focus with nothing to press, so a key cannot
# reach the buttons under it (a second Next) while the next scene loads.
loading_panel["components"].append({"type": "FocusScope"})
# Panels over play put the on-screen controls away; resume brings them back.
for panel in (pause_panel, complete_panel, failed_panel, loading_panel):
    panel["components"].append({"type": "PanelSwitch", "hideOnShow": [{"ref": P + "ControlsPanel"}]})
panel_canvas_switch = {"type": "PanelSwitch"}
canvas = O("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0.5, "fit": True},
                      {"type": "ReplayControls"}], [
    panel_canvas, game_panel, start_panel, level_banner, pause_panel, play_settings, complete_panel, failed_panel, rate_panel, loading_panel])
# Panelcanvas and GamePanel start hidden as the start step leaves them; keep file state equal
panel_canvas["active"] = False
game_panel["active"] = False

G = P + "GamePanel/"
gm = {"type": "GameManager",
      "mainPanel": {"ref": P + "MainPanel"}, "gamePanel": {"ref": P + "GamePanel"},
      "Panelcanvas": {"ref": P + "ControlsPanel"},
      "levelCompletePanel": {"ref": P + "LevelCompletePanel"}, "levelFailedPanel": {"ref": P + "LevelFailedPanel"},
      "rateUsPanel": {"ref": P + "RateUsPanel"}, "pausePanel": {"ref": P + "PausePanel"},
      "loadingPanel": {"ref": P + "LoadingPanel"},
      "cats": ["Prefabs/Cat%d" % i for i in range(1, 9)],
      "levelCompleteTime": 1.5, "levelFailTime": 1.5,
      "loadingPercentageText": {"ref": P + "LoadingPanel/LoadingPercentage"},
      "loadingBar": {"ref": P + "LoadingPanel/LoadingBar"},
      "backGroundMusic": {"ref": "BackGroundMusic"},
      "soundOffLine": {"ref": G + "SoundIcon/SoundOffLine"},
      "timmer": {"ref": G + "TimerPill/Timer"},
      "taskCollection": {"ref": G + "TaskPill/TaskCount"},
      "coins": {"ref": G + "CoinPill/Coins"},
      "collectedCoin": {"ref": P + "LevelCompletePanel/Card/CoinsRow/CollectedCoin"},
      "totalScore": {"ref": P + "LevelCompletePanel/Card/ScoreRow/TotalScore"},
      "MsgDisplay": {"ref": G + "MsgDisplay"},
      "objectiveText": {"ref": P + "LevelBanner/Objective"},
      "currentLevelText": {"ref": P + "LevelBanner/LevelNo"},
      "taskImage": {"ref": G + "TaskPill/TaskImageFrame/TaskImage"},
      "star1": {"ref": P + "LevelCompletePanel/Card/Star1"},
      "star2": {"ref": P + "LevelCompletePanel/Card/Star2"},
      "star3": {"ref": P + "LevelCompletePanel/Card/Star3"},
      "circularImage": {"ref": G + "ProgressRing"},
      "gamePanelCanvas": {"ref": P + "ControlsPanel/Controls"},
      "DotingSomething": {"ref": G + "DotingSomething"},
      }
for s in ("Star1", "Star2", "Star3"):
    pass
objects = [
    O("DataManager", [{"type": "DataManager", "playerData": "Config/DefaultPlayerData"}]),
    O("Ads", [{"type": "AdsPluginScript"}]),
    O("Sun", [{"type": "Light", "color": "#FFF4E0", "intensity": 1.1, "shadows": True, "shadowStrength": 0.55,
               "ambientColor": "#C9D6F0", "ambientIntensity": 0.45}], rotation=[50, -30, 0]),
    O("Freelook", [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 200,
                    "skyTopColor": "#8FC1EA", "skyHorizonColor": "#F6E7CF"},
                   # Swings gently behind the running cat when the player leaves the view alone.
                   {"type": "OrbitRig", "swingBehind": True}], tag="MainCamera", position=[0, 2.2, -3]),
    # Effects a little under full, so a coin or a crash over the music never clips the mix.
    O("AudioScript", [{"type": "AudioSource", "volume": 0.7},
                      {"type": "AudioScript", "clickClip": "Sounds/click", "levelCompleteClip": "Music/complete",
                       "brokenNoise": "Sounds/break", "coinSound": "Sounds/coin", "mouseDie": "Sounds/mouse",
                       "levelfailed": "Music/timesup"}]),
    # The level theme, and its livelier variation for the clock's last half minute.
    O("BackGroundMusic", [{"type": "AudioSource", "clip": "Music/level", "loop": True, "playOnStart": True, "volume": 0.5, "music": True},
                          {"type": "LevelMusic", "finale": "Music/finale"}]),
    O("GameManager", [{"type": "AudioSource"}, gm]),
    O("LevelManager", [{"type": "LevelManager",
                        "Levels": [{"ref": "Level%d" % i} for i in range(1, 21)],
                        "Freelook": {"ref": "Freelook"}}]),
    canvas,
] + [{"template": "Prefabs/Levels/Level%d" % i, "name": "Level%d" % i, "active": False} for i in range(1, 21)]
json.dump({"objects": objects}, open(ROOT + "/scenes/GamePlay.json", "w"), indent=1, ensure_ascii=False)

# ---------------- Home ----------------
# Three panels, one shown at a time: the main menu, the cat selection (the
# shop and the adoption view, one at a time on tabs, over one carousel of 3D
# previews) and the level grid. A shared loading overlay sits over them all.
# Each panel and dialog is a FocusScope so arrows / D-pad / stick and Enter /
# south reach its controls; Escape / east take its back step.
import struct, zlib, math

def write_png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)

def star_strip(path, count=3, cell=64):
    # Three white five-pointed stars side by side; the UI tints them (gold
    # for earned, dim for the slots), and a horizontal fill shows 0 to 3.
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 0.47 if k % 2 == 0 else 0.2
        pts.append((math.cos(a) * r, math.sin(a) * r + 0.04))
    def inside(px, py):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]; xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    def pixel(x, y):
        cx = (x % cell) / cell - 0.5
        cy = y / cell - 0.5
        n = 0
        for sx in range(4):
            for sy in range(4):
                n += inside(cx + (sx + 0.5) / (4 * cell), cy + (sy + 0.5) / (4 * cell))
        return (255, 255, 255, n * 255 // 16)
    write_png(path, cell * count, cell, pixel)

os.makedirs(ROOT + "/textures", exist_ok=True)
star_strip(ROOT + "/textures/Stars3.png")
json.dump({"renderTarget": True, "width": 720, "height": 720}, open(ROOT + "/textures/CatPreview.json", "w"))

H = "Canvas/"
MM = H + "MainMenuPanel/"
CS = H + "CatSelectionPanel/"
LS = H + "LevelSelectionPanel/"
LOAD = H + "LoadingPanel"
TEAL, TEAL_D = "#35B8A6", "#176357"

def scope(back=(), first=None, modal=True, escape=True):
    c = {"type": "FocusScope", "modal": modal, "onBack": list(back), "escapeGoesBack": escape}
    if first: c["firstSelected"] = {"ref": first}
    return c
def dialog(name, w, h, title, children, back, first, title_color=None, escape=True, extra=()):
    # The dialog's first child is its card, whose punch tween the menus restart.
    c = card(w, h, title, children, title_color)
    c["components"].append({"type": "TweenAnimation", "kind": "punchScale", "amount": [0.08, 0.08, 0.08],
                            "duration": 0.35, "playOnEnable": False, "unscaled": True})
    o = overlay(name, [c])
    o["components"] += [{"type": "PanelSwitch"}, scope(back, first, escape=escape)] + list(extra)
    return o
def text(name, t, amin, pos, box, size=38, color="#F3ECFF", pivot=(0.5, 0), align=1):
    return O(name, [R(amin, amin, pos, box, pivot), TXT(t, size, color, align)])
def pill(name, amin, pos, size, pivot, children):
    return O(name, [R(amin, amin, pos, size, pivot), IMG(PILL, size[1] / 2)], children)
def coin_icon(x=14, d=64):
    return O("Coin", [R((0, 0.5), (0, 0.5), (x, 0), (d, d), (0, 0.5)), IMG(GOLD, d / 2, False)], [
        O("Inner", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (d * 0.68, d * 0.68), (0.5, 0.5)), IMG("#F2A81D", d * 0.34, False)]),
        O("Shine", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (d * 0.17, d * 0.43), (0.5, 0.5)), IMG("#FFF1B8", 5, False)])])
def coin_pill(name, label_name, amin, pos, pivot):
    return pill(name, amin, pos, (330, 96), pivot, [
        coin_icon(),
        O(label_name, [R((0, 0), (1, 1), (92, 0), (-110, 0)), TXT("0", 52, "#FFFFFF", 1, 3, "#2B2140", (0, 3))])])
def glyph_button(name, glyph, caption, calls, amin, pos, size, color, ocolor, pivot=(0.5, 0.5), extra=()):
    b = BUTTON(name, glyph, calls, amin, pos, (size, size), color, ocolor, size * 0.42, pivot, extra=extra)
    b["children"].append(O("Caption", [R((0, 1), (1, 1), (-40, 10), (80, 40), (0, 0)),
                                       TXT(caption, 28, "#FFFFFF", 1, 2, "#2B2140", (0, 2))]))
    return b
def switch(name, glyph, caption, op, amin, pos):
    # A round switch; its checkmark (a red slash) shows while it is on,
    # which for both switches means that thing is off.
    size = 120
    return O(name, [R(amin, amin, pos, (size, size), (0.5, 0.5)), IMG(BLUE, size / 2),
                    {"type": "Toggle", "checkmark": {"ref": MM + "Switches/" + name + "/Off"},
                     "onValueChanged": [CALL("MainMenuScript." + op)]}], [
        O("Glyph", [FILL((0, -4)), TXT(glyph, 56, "#FFFFFF", 1, 3, BLUE_D, (0, 3))]),
        O("Off", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (118, 12), (0.5, 0.5)), IMG(RED, 6, False)], rotation=[0, 0, 45]),
        O("Caption", [R((0, 1), (1, 1), (-50, 10), (100, 40), (0, 0)), TXT(caption, 28, "#FFFFFF", 1, 2, "#2B2140", (0, 2))]),
    ])

# --- main menu ---
main_menu = O("MainMenuPanel", [FILL(),
    {"type": "MainMenuScript", "MainMenuPanel": {"ref": H + "MainMenuPanel"}, "nextPanel": {"ref": H + "CatSelectionPanel"},
     "loading": {"ref": LOAD}, "exitDialogue": {"ref": MM + "ExitDialog"}, "settingsDialogue": {"ref": MM + "SettingsDialog"},
     "loadingbar": {"ref": LOAD + "/LoadingBar"}, "loadingPercentageText": {"ref": LOAD + "/LoadingPercentage"},
     "totalEarningTxt": {"ref": MM + "EarningsPill/Earnings"}, "timeToLoad": 0.6,
     "Sound": {"ref": MM + "Switches/SoundSwitch"}, "Vibs": {"ref": MM + "Switches/VibrationSwitch"}},
    scope([CALL("MainMenuScript.Exitbtn")], MM + "PlayButton", escape=False)], [
    # Kept clear of the top-right corner, where the banner shows.
    O("Glow", [R((0.5, 0.5), (0.5, 0.5), (0, 10), (1200, 700), (0.5, 0.5)), IMG("#2B2140B0", 90, False)]),
    # Placed from the middle like the panel behind them, so they stay on it
    # in every window shape.
    O("Title", [R((0.5, 0.5), (0.5, 0.5), (0, -325), (1100, 160), (0.5, 0)), TXT("Housecat Havoc", 124, GOLD, 1, 6, "#B5650D", (0, 8))]),
    O("Subtitle", [R((0.5, 0.5), (0.5, 0.5), (0, -165), (1100, 60), (0.5, 0)), TXT("One cat. One house. One task before the clock runs out.", 36, "#E8E0F5", 1)]),
    BUTTON("PlayButton", "PLAY", [CALL("MainMenuScript.PlayButton")], (0.5, 0.5), (0, 70), (460, 150), GREEN, GREEN_D, 80),
    pill("EarningsPill", (0, 0), (36, 30), (380, 96), (0, 0), [
        coin_icon(),
        # Caption and figure one above the other, their boxes apart.
        # Coins earned over all play, not the balance (the cat screens show that).
        O("Caption", [R((0, 0), (1, 0), (92, 4), (-100, 30)), TXT("COINS EARNED", 24, "#CFC3E8", 0)]),
        O("Earnings", [R((0, 0), (1, 1), (92, 34), (-110, -38)), TXT("0 ", 44, "#FFFFFF", 0, 3, "#2B2140", (0, 3))])]),
    O("Switches", [R((0, 1), (0, 1), (60, -120), (320, 160), (0, 1))], [
        switch("SoundSwitch", "\u266a", "SOUND", "soundCheck", (0, 0.5), (70, 0)),
        switch("VibrationSwitch", "\u224b", "VIBRATE", "ViberationsCheck", (0, 0.5), (230, 0)),
    ]),
    O("Links", [R((0.5, 1), (0.5, 1), (0, -90), (1000, 130), (0.5, 1))], [
        BUTTON("MoreGamesButton", "MORE GAMES", [CALL("MainMenuScript.MoreGames")], (0.5, 0.5), (-340, 0), (300, 100), PURPLE, "#3B2A78", 38),
        BUTTON("RateButton", "RATE \u2605", [CALL("MainMenuScript.RateusButton")], (0.5, 0.5), (0, 0), (300, 100), ORANGE, ORANGE_D, 38),
        BUTTON("LikeButton", "LIKE \u2665", [CALL("MainMenuScript.Like")], (0.5, 0.5), (340, 0), (300, 100), RED, RED_D, 38),
    ]),
    glyph_button("SettingsButton", "\u2699", "SETTINGS", [CALL("MainMenuScript.SettingsButton")], (1, 1), (-250, -120), 120, TEAL, TEAL_D),
    glyph_button("ExitButton", "\u2715", "EXIT", [CALL("MainMenuScript.Exitbtn")], (1, 1), (-90, -120), 120, RED, RED_D),
    settings_dialog(MM, [CALL("MainMenuScript.SettingsCloseButton")]),
    # Escape is the device back key here: the menu answers it with this question itself.
    dialog("ExitDialog", 860, 520, "Leaving?", [
        text("Ask", "Do you want to quit the game? Your progress is saved.", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("YesButton", "YES", [CALL("MainMenuScript.YesButton")], (0.5, 1), (-170, -40), (300, 100), RED, RED_D, 44, (0.5, 1)),
        BUTTON("NoButton", "NO", [CALL("MainMenuScript.NoButton")], (0.5, 1), (170, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
    ], [CALL("MainMenuScript.NoButton")], MM + "ExitDialog/Card/NoButton", title_color=RED, escape=False),
])

# --- cat selection ---
COAT_NAMES = ["Tabby", "Black", "White", "Ginger", "Siamese", "Calico", "Grey", "Tuxedo"]
PRICES = [0, 500, 1000, 1500, 2000, 3000, 4000, 5000]
STAGE_Y = -60.0  # the preview stage sits far below the house, out of every other camera's view

def preview(i):
    # The cat's looks only (its body of shapes), without the controller,
    # physics or sound that the playable template carries; it turns slowly.
    src = json.load(open(ROOT + "/prefabs/Cat%d.json" % (i + 1)))["object"]
    body = [c for c in src["children"] if c["name"] == "Body"]
    return O("Cat%d" % (i + 1), [{"type": "TweenAnimation", "kind": "rotate", "amount": [0, -360, 0], "duration": 9,
                                  "loops": -1, "easing": "Linear"}],
             body, active=(i == 0), position=[0, STAGE_Y + 0.12, 0], rotation=[0, 30, 0])
stage = O("Carousel", [{"type": "CatsDisplayManager"}], [preview(i) for i in range(8)])
preview_rig = O("PreviewRig", [], [
    O("Pedestal", [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#F0C987"}], position=[0, STAGE_Y + 0.06, 0], scale=[0.95, 0.12, 0.95]),
    O("PedestalRim", [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#C98F4A"}], position=[0, STAGE_Y - 0.02, 0], scale=[1.05, 0.06, 1.05]),
    O("PreviewCamera", [{"type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.1, "farClipPlane": 8, "clearFlags": "SolidColor",
                         "backgroundColor": "#3A2D57", "depth": -1, "renderShadows": False, "targetTexture": "Textures/CatPreview"}],
      position=[0, STAGE_Y + 0.75, 1.75], rotation=[16, 180, 0]),
    O("PreviewLight", [{"type": "Light", "color": "#FFF4E0", "intensity": 0.9, "shadows": False,
                        "ambientColor": "#C9D6F0", "ambientIntensity": 0.5}], rotation=[40, 150, 0]),
])
name_plates = O("Names", [R((0.5, 0.5), (0.5, 0.5), (0, 245), (440, 74), (0.5, 0.5)), IMG(PILL, 37, False)],
                [O(n, [FILL(), TXT(n, 50, "#FFFFFF", 1, 3, "#2B2140", (0, 3))], active=(i == 0)) for i, n in enumerate(COAT_NAMES)])
def arrow(name, glyph, calls, x):
    return BUTTON(name, glyph, calls, (0.5, 0.5), (x, 20), (130, 130), BLUE, BLUE_D, 60)
def tab(name, label, show, hide, x):
    return BUTTON(name, label, [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Show", CS + show), CALL("PanelSwitch.Hide", CS + hide)],
                  (0.5, 0), (x, 205), (300, 84), "#4A3D63", "#2B2140", 38)
def tab_marker(x):
    return O("TabMarker", [R((0.5, 0), (0.5, 0), (x, 205), (300, 84), (0.5, 0.5)), IMG(GOLD, 42, False)], [
        O("Label", [FILL(), TXT("SHOP" if x < 0 else "ADOPT", 38, "#2B2140", 1)])])
def bar(name, caption, y, color):
    return O(name + "Row", [R((1, 0.5), (1, 0.5), (-50, y), (400, 120), (1, 0.5))], [
        O("Caption", [R((0, 0), (1, 0), (0, 0), (0, 44)), TXT(caption, 34, "#E8E0F5", 0)]),
        O(name, [R((0, 0), (1, 0), (0, 56), (0, 46)), IMG("#1B1429", 23, False),
                 {"type": "ProgressBar", "minValue": 0, "maxValue": 10, "wholeNumbers": False,
                  "fill": {"ref": CS + "ShopView/" + name + "Row/" + name + "/Fill"}}], [
            O("Fill", [FILL((5, 5), (-10, -10)), IMG(color, 18, False, fillMethod=1, fillAmount=0)])])])
SV = CS + "ShopView/"
AV = CS + "AdoptView/"
shop_view = O("ShopView", [FILL(),
    {"type": "CatSelectionDataManager", "price": {"ref": SV + "PricePill/Price"}, "totalCash": {"ref": SV + "CoinPill/Coins"},
     "unloackPanel": {"ref": SV + "BuyDialog"}, "errorMsgPanel": {"ref": SV + "NoCoinsDialog"},
     "Selectbtn": {"ref": SV + "SelectButton"}, "BuyBtn": {"ref": SV + "BuyButton"},
     "levelSelectionPanel": {"ref": H + "LevelSelectionPanel"}, "catSelectionPanel": {"ref": H + "CatSelectionPanel"},
     "MainmenuPanel": {"ref": H + "MainMenuPanel"},
     "jumpSlider": {"ref": SV + "JumpBarRow/JumpBar"}, "moveSlider": {"ref": SV + "SpeedBarRow/SpeedBar"}},
    {"type": "PanelSwitch"}, scope([CALL("CatSelectionDataManager.Backbtn")], modal=False)], [
    tab_marker(-160),
    coin_pill("CoinPill", "Coins", (0, 0), (36, 30), (0, 0)),
    pill("PricePill", (0.5, 0.5), (0, 345), (400, 76), (0.5, 0.5), [
        O("Price", [FILL(), TXT("Owned", 50, GOLD, 1, 3, "#2B2140", (0, 3))])]),
    bar("SpeedBar", "\u27a4  Speed", -120, "#7FD36B"),
    bar("JumpBar", "\u25b2  Jump", 20, "#5BB8EF"),
    BUTTON("VideoButton", "\u25b6  +100", [CALL("CatSelectionDataManager.Showadd")], (1, 0.5), (-50, 190), (400, 100), PURPLE, "#3B2A78", 42, (1, 0.5),
           extra=[O("Hint", [R((0, 1), (1, 1), (0, 8), (0, 36), (0, 0)), TXT("watch a video for coins", 26, "#CFC3E8", 1)])]),
    BUTTON("SelectButton", "SELECT", [CALL("CatSelectionDataManager.SelectedCat")], (0.5, 1), (0, -30), (400, 110), GREEN, GREEN_D, 52, (0.5, 1)),
    # The first cat is owned: select shows until the carousel's first price says otherwise.
    dict(BUTTON("BuyButton", "BUY", [CALL("AudioScript.PlayClickSound"), CALL("CatSelectionDataManager.BuyFunctionality")], (0.5, 1), (0, -30), (400, 110), ORANGE, ORANGE_D, 52, (0.5, 1)), active=False),
    BUTTON("BackButton", "\u25c0 BACK", [CALL("AudioScript.PlayClickSound"), CALL("CatSelectionDataManager.Backbtn")], (0, 1), (50, -50), (280, 100), "#4A3D63", "#2B2140", 40, (0, 1)),
    dialog("BuyDialog", 860, 520, "Buy this cat?", [
        text("Ask", "Spend your coins on this cat? It stays yours.", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("YesButton", "BUY", [CALL("CatSelectionDataManager.UnlockYesFun")], (0.5, 1), (-170, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
        BUTTON("NoButton", "NO", [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", SV + "BuyDialog")], (0.5, 1), (170, -40), (300, 100), RED, RED_D, 44, (0.5, 1)),
    ], [CALL("PanelSwitch.Hide", SV + "BuyDialog")], SV + "BuyDialog/Card/YesButton"),
    dialog("NoCoinsDialog", 860, 520, "Not enough coins", [
        text("Ask", "Collect coins in the levels, or watch a video for 100 coins.", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("OkButton", "OK", [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", SV + "NoCoinsDialog")], (0.5, 1), (0, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
    ], [CALL("PanelSwitch.Hide", SV + "NoCoinsDialog")], SV + "NoCoinsDialog/Card/OkButton", title_color=RED),
])
adopt_view = O("AdoptView", [FILL(), {"type": "PanelSwitch"}, scope([CALL("CatSelection.BackButtonFun")], modal=False)], [
    tab_marker(160),
    coin_pill("CoinPill", "Coins", (0, 0), (36, 30), (0, 0)),
    O("Lock", [R((0.5, 0.5), (0.5, 0.5), (0, 20), (540, 540), (0.5, 0.5)), IMG("#0E0A1880", 60, False)], [
        O("Shackle", [R((0.5, 0.5), (0.5, 0.5), (0, -60), (150, 170), (0.5, 0.5)), IMG("#E8E0F5", 75, False)], [
            O("Hole", [R((0.5, 0.5), (0.5, 0.5), (0, 10), (94, 150), (0.5, 0.5)), IMG("#3A2D57", 47, False)])]),
        O("Body", [R((0.5, 0.5), (0.5, 0.5), (0, 40), (220, 170), (0.5, 0.5)), IMG(GOLD, 30, False)], [
            O("Keyhole", [R((0.5, 0.5), (0.5, 0.5), (0, -6), (30, 60), (0.5, 0.5)), IMG("#8A5A12", 15, False)])]),
    ], active=False),
    pill("PricePill", (0.5, 0.5), (0, 345), (400, 76), (0.5, 0.5), [
        O("Price", [FILL(), TXT("Unlocked", 50, GOLD, 1, 3, "#2B2140", (0, 3))])]),
    O("Info", [R((1, 0.5), (1, 0.5), (-50, 0), (400, 330), (1, 0.5)), IMG("#1B1429C0", 30, False)], [
        O("Text", [FILL((24, 20), (-48, -40)), TXT("Adopted cats are kept apart from shop cats: a cat adopted here does not count as bought in the shop.", 32, "#E8E0F5", 0)])]),
    # One row: with UNLOCK hidden (an unlocked cat) NEXT sits in the middle.
    O("Buttons", [R((0.5, 1), (0.5, 1), (0, -30), (840, 110), (0.5, 1)), {"type": "UiRow", "spacing": 40}], [
        BUTTON("UnlockButton", "UNLOCK", [CALL("CatSelection.NextBtnFun")], (0.5, 0.5), (0, 0), (400, 110), ORANGE, ORANGE_D, 52),
        BUTTON("NextButton", "NEXT \u25b6", [CALL("CatSelection.NextBtnFun")], (0.5, 0.5), (0, 0), (400, 110), GREEN, GREEN_D, 52)]),
    BUTTON("BackButton", "\u25c0 BACK", [CALL("CatSelection.BackButtonFun")], (0, 1), (50, -50), (280, 100), "#4A3D63", "#2B2140", 40, (0, 1)),
    dialog("UnlockDialog", 860, 520, "Unlock this cat?", [
        text("Ask", "Spend your coins to adopt this cat?", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("YesButton", "YES", [CALL("CatSelection.UnlockYesFun")], (0.5, 1), (-170, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
        BUTTON("NoButton", "NO", [CALL("CatSelection.UnlockNoBtn")], (0.5, 1), (170, -40), (300, 100), RED, RED_D, 44, (0.5, 1)),
    ], [CALL("CatSelection.UnlockNoBtn")], AV + "UnlockDialog/Card/YesButton"),
    dialog("InsufficientCashDialog", 860, 520, "Not enough coins", [
        text("Ask", "This cat costs more coins than you have. Collect coins in the levels!", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("OkButton", "OK", [CALL("CatSelection.CashOKBtnFun")], (0.5, 1), (0, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
    ], [CALL("CatSelection.CashOKBtnFun")], AV + "InsufficientCashDialog/Card/OkButton", title_color=RED),
], active=False)
cat_panel = O("CatSelectionPanel", [BLEED(), IMG("#1B1429D0"),
    {"type": "CatSelection", "lockedImage": {"ref": AV + "Lock"}, "rightButton": {"ref": CS + "RightButton"},
     "leftButton": {"ref": CS + "LeftButton"}, "unlockDialog": {"ref": AV + "UnlockDialog"},
     "insuficientCash": {"ref": AV + "InsufficientCashDialog"}, "catSelectionPanel": {"ref": H + "CatSelectionPanel"},
     "mainMenuPanel": {"ref": H + "MainMenuPanel"}, "levelSelectionPanel": {"ref": H + "LevelSelectionPanel"},
     "loading": {"ref": LOAD},
     "catList": [{"ref": CS + "Carousel/Cat%d" % (i + 1)} for i in range(8)],
     "cats": [{"ref": CS + "Names/" + n} for n in COAT_NAMES],
     "catprice": PRICES,
     "cat2Price": PRICES[1], "cat3Price": PRICES[2], "cat4Price": PRICES[3], "cat5Price": PRICES[4],
     "cat6Price": PRICES[5], "cat7Price": PRICES[6], "cat8Price": PRICES[7],
     "buyBtn": {"ref": AV + "Buttons/UnlockButton"}, "backbutton": {"ref": AV + "BackButton"},
     "wCam": {"ref": CS + "PreviewRig/PreviewCamera"}, "mCam": {"ref": "MainCamera"},
     "totalEarningTxt": {"ref": AV + "CoinPill/Coins"}, "catpricetxt": {"ref": AV + "PricePill/Price"},
     "loadingPercentageText": {"ref": LOAD + "/LoadingPercentage"}, "loadingbar": {"ref": LOAD + "/LoadingBar"},
     "timeToLoad": 0.6},
    scope(first=CS + "RightButton")], [
    O("Title", [R((0, 0), (0, 0), (400, 34), (640, 100), (0, 0)), TXT("Choose your cat", 66, GOLD, 0, 5, "#B5650D", (0, 6))]),
    tab("ShopTab", "SHOP", "ShopView", "AdoptView", -160),
    tab("AdoptTab", "ADOPT", "AdoptView", "ShopView", 160),
    O("PreviewFrame", [R((0.5, 0.5), (0.5, 0.5), (0, 20), (560, 560), (0.5, 0.5)), IMG("#FFE9A8", 64, False)], [
        # Rounded like the frame round it, less the frame's width.
        O("Preview", [FILL((10, 10), (-20, -20)), IMG("#FFFFFF", 54, False, picture="Textures/CatPreview")])]),
    name_plates,
    # The arrows browse both views together, so the two always show the same cat.
    arrow("LeftButton", "\u25c0", [CALL("CatSelection.LeftFun"), CALL("CatsDisplayManager.previousBtn")], -380),
    arrow("RightButton", "\u25b6", [CALL("CatSelection.RightFun"), CALL("CatsDisplayManager.nextBtn")], 380),
    # The shop loads its records before the carousel's first price: it comes first.
    shop_view, adopt_view, preview_rig, stage,
], active=False)

# --- level selection ---
def level_button(i):
    col, row = i % 5, i // 5
    path = LS + "Grid/Level%d" % (i + 1)
    return O("Level%d" % (i + 1), [R((0.5, 0), (0.5, 0), ((col - 2) * 250, 175 + row * 182), (220, 160), (0.5, 0)), IMG(ORANGE, 34),
                                   {"type": "Button", "onClick": [CALL("AudioScript.PlayClickSound")]},
                                   {"type": "LevelsScripts", "starsSlider": {"ref": path + "/Stars"},
                                    "levelNumberText": {"ref": path + "/Number"}}], [
        O("Number", [R((0, 0), (1, 0), (0, 8), (0, 92)), TXT(str(i + 1), 70, "#FFFFFF", 1, 4, ORANGE_D, (0, 4))]),
        O("StarSlots", [R((0.5, 1), (0.5, 1), (0, -14), (168, 56), (0.5, 1)), IMG("#7A3E12A0", 0, False, picture="Textures/Stars3")]),
        O("Stars", [R((0.5, 1), (0.5, 1), (0, -14), (168, 56), (0.5, 1)),
                    {"type": "ProgressBar", "minValue": 0, "maxValue": 3, "wholeNumbers": True, "fill": {"ref": path + "/Stars/Fill"}}], [
            O("Fill", [FILL(), IMG(GOLD, 0, False, picture="Textures/Stars3", fillMethod=1, fillAmount=0)])]),
        # Fourth child: the lock image, over the whole button.
        # Opaque, so no part of the number shows round the padlock.
        O("Lock", [FILL(), IMG("#3A2D57", 34, False)], [
            O("Shackle", [R((0.5, 0.5), (0.5, 0.5), (0, -22), (64, 70), (0.5, 0.5)), IMG("#B9AED0", 32, False)], [
                O("Hole", [R((0.5, 0.5), (0.5, 0.5), (0, 6), (36, 58), (0.5, 0.5)), IMG("#2B2140", 18, False)])]),
            O("Body", [R((0.5, 0.5), (0.5, 0.5), (0, 22), (96, 70), (0.5, 0.5)), IMG("#B9AED0", 14, False)])]),
    ])
grid = O("Grid", [FILL(),
    {"type": "LevelSelectionScript", "levelsButtons": [{"ref": LS + "Grid/Level%d" % (i + 1)} for i in range(20)],
     "loading": {"ref": LOAD}, "errormsg": {"ref": LS + "LockedMessage"},
     "loadingbar": {"ref": LOAD + "/LoadingBar"}, "loadingPercentageText": {"ref": LOAD + "/LoadingPercentage"}}],
    [level_button(i) for i in range(20)])
level_panel = O("LevelSelectionPanel", [BLEED(), IMG("#1B1429D0"),
    # The controller clears the first 20 lock images when it is enabled; the
    # grid, a child enabled after it, then draws them from the save file.
    {"type": "LevelSelectionMenu", "levelButton": [{"ref": LS + "Grid/Level%d" % (i + 1)} for i in range(20)],
     "backButton": {"ref": LS + "BackButton"}, "loading": {"ref": LOAD},
     "loadingbar": {"ref": LOAD + "/LoadingBar"}, "loadingPercentageText": {"ref": LOAD + "/LoadingPercentage"},
     "lockLevelPanel": {"ref": LS + "LockNotice"}, "currentPanel": {"ref": H + "LevelSelectionPanel"},
     "previousPanel": {"ref": H + "CatSelectionPanel"}, "header": {"ref": LS + "Title"}, "levelContent": {"ref": LS + "Grid"}},
    scope([CALL("LevelSelectionMenu.BackButton")], LS + "Grid/Level1")], [
    O("Title", [R((0, 0), (0, 0), (60, 34), (700, 100), (0, 0)), TXT("Pick a level", 66, GOLD, 0, 5, "#B5650D", (0, 6))]),
    grid,
    BUTTON("BackButton", "\u25c0 BACK", [CALL("LevelSelectionMenu.BackButton")], (0, 1), (50, -40), (280, 100), "#4A3D63", "#2B2140", 40, (0, 1)),
    BUTTON("ContinueButton", "CONTINUE \u25b6", [CALL("LevelSelectionMenu.Selectlevel")], (1, 1), (-50, -40), (380, 100), GREEN, GREEN_D, 40, (1, 1)),
    dialog("LockedMessage", 860, 520, "Locked", [
        text("Ask", "Finish the level before this one to unlock it.", (0.5, 0), (0, 130), (720, 120)),
        BUTTON("OkButton", "OK", [CALL("AudioScript.PlayClickSound"), CALL("PanelSwitch.Hide", LS + "LockedMessage")], (0.5, 1), (0, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
    ], [CALL("PanelSwitch.Hide", LS + "LockedMessage")], LS + "LockedMessage/Card/OkButton", title_color=RED),
    # The level menu's own unlock count (20 each time the menu loads): no
    # control of this grid asks for a level beyond it, so a player meets this
    # notice only through a control that names such a level. UNLOCK raises
    # the count by one and closes the notice.
    dialog("LockNotice", 900, 560, "Locked", [
        text("Ask", "That level is beyond the levels unlocked here. Unlock one more?", (0.5, 0), (0, 130), (760, 120)),
        BUTTON("UnlockButton", "UNLOCK", [CALL("LevelSelectionMenu.Unlocklevelbutton"), CALL("PanelSwitch.Hide", LS + "LockNotice")], (0.5, 1), (-170, -40), (300, 100), ORANGE, ORANGE_D, 44, (0.5, 1)),
        BUTTON("OkButton", "OK", [CALL("LevelSelectionMenu.OkButtonClick")], (0.5, 1), (170, -40), (300, 100), GREEN, GREEN_D, 44, (0.5, 1)),
    ], [CALL("LevelSelectionMenu.OkButtonClick")], LS + "LockNotice/Card/OkButton"),
], active=False)

home_loading = O("LoadingPanel", [BLEED(), IMG("#1B1429"), {"type": "UiGroup"}], [
    O("Title", [R((0.5, 0.5), (0.5, 0.5), (0, -140), (1200, 120), (0.5, 0.5)), TXT("Housecat Havoc", 96, GOLD, 1, 5, "#B5650D", (0, 6))]),
    O("LoadingBar", [R((0.5, 0.5), (0.5, 0.5), (0, 40), (1000, 56), (0.5, 0.5)), IMG("#3A2F52", 28),
                     {"type": "ProgressBar", "minValue": 0, "maxValue": 100, "wholeNumbers": True,
                      "fill": {"ref": LOAD + "/LoadingBar/Fill"}}], [
        O("Fill", [FILL((6, 6), (-12, -12)), IMG(ORANGE, 22, fillMethod=1, fillAmount=0)])]),
    O("LoadingPercentage", [R((0.5, 0.5), (0.5, 0.5), (0, 130), (800, 70), (0.5, 0.5)), TXT("Loading ... 0 %", 44, "#FFFFFF", 1, 2, "#2B2140")]),
], active=False)
home_loading["components"].append({"type": "FocusScope"})  # nothing under it takes a key meanwhile

home_canvas = O("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0.5, "fit": True}], [
    # The house turns behind the menu, so the backdrop only tints it.
    O("Backdrop", [BLEED(), IMG("#2B214059", ray=False)]),
    main_menu, cat_panel, level_panel, home_loading,
])
home = [
    O("DataManager", [{"type": "DataManager", "playerData": "Config/DefaultPlayerData"}]),
    O("Ads", [{"type": "AdsPluginScript"}]),
    # The house brings its own sun; the camera circles it.
    {"template": "Prefabs/MainEnviornment", "name": "House"},
    O("MainCamera", [{"type": "Camera", "fieldOfView": 50, "skyTopColor": "#8FC1EA", "skyHorizonColor": "#F6E7CF"},
                     {"type": "CameraMovement"}], tag="MainCamera", position=[0, 12, -19], rotation=[32, 0, 0]),
    O("AudioScript", [{"type": "AudioSource"}, {"type": "AudioScript", "clickClip": "Sounds/click"}]),
    O("BackGroundMusic", [{"type": "AudioSource", "clip": "Music/menu", "loop": True, "playOnStart": True, "volume": 0.4, "music": True}]),
    home_canvas,
]
json.dump({"objects": home}, open(ROOT + "/scenes/Home.json", "w"), indent=1, ensure_ascii=False)

# ---------------- Splash ----------------
splash_canvas = O("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0.5, "fit": True}], [
    O("Backdrop", [FILL(), IMG("#2B2140")]),
    O("Glow", [R((0.5, 0.5), (0.5, 0.5), (0, -60), (1100, 700), (0.5, 0.5)), IMG("#3A2D57", 300, False)]),
    # The title art: a cat's face of simple shapes over the name.
    O("CatFace", [R((0.5, 0.5), (0.5, 0.5), (0, -170), (300, 260), (0.5, 0.5))], [
        O("EarL", [R((0.5, 0.5), (0.5, 0.5), (-92, -92), (110, 110), (0.5, 0.5)), IMG(ORANGE, 18, False)], rotation=[0, 0, 45]),
        O("EarR", [R((0.5, 0.5), (0.5, 0.5), (92, -92), (110, 110), (0.5, 0.5)), IMG(ORANGE, 18, False)], rotation=[0, 0, 45]),
        O("InnerL", [R((0.5, 0.5), (0.5, 0.5), (-88, -82), (56, 56), (0.5, 0.5)), IMG("#F2A7B5", 10, False)], rotation=[0, 0, 45]),
        O("InnerR", [R((0.5, 0.5), (0.5, 0.5), (88, -82), (56, 56), (0.5, 0.5)), IMG("#F2A7B5", 10, False)], rotation=[0, 0, 45]),
        O("Head", [R((0.5, 0.5), (0.5, 0.5), (0, 10), (300, 240), (0.5, 0.5)), IMG(ORANGE, 120, False)]),
        O("EyeL", [R((0.5, 0.5), (0.5, 0.5), (-62, -10), (54, 64), (0.5, 0.5)), IMG("#FFFFFF", 27, False)], [
            O("Pupil", [R((0.5, 0.5), (0.5, 0.5), (4, 4), (24, 40), (0.5, 0.5)), IMG("#15120F", 12, False)])]),
        O("EyeR", [R((0.5, 0.5), (0.5, 0.5), (62, -10), (54, 64), (0.5, 0.5)), IMG("#FFFFFF", 27, False)], [
            O("Pupil", [R((0.5, 0.5), (0.5, 0.5), (4, 4), (24, 40), (0.5, 0.5)), IMG("#15120F", 12, False)])]),
        O("Muzzle", [R((0.5, 0.5), (0.5, 0.5), (0, 62), (130, 72), (0.5, 0.5)), IMG("#F7DBB3", 36, False)]),
        O("Nose", [R((0.5, 0.5), (0.5, 0.5), (0, 44), (34, 24), (0.5, 0.5)), IMG("#E58A9A", 12, False)]),
    ]),
    O("Title", [R((0.5, 0.5), (0.5, 0.5), (0, 60), (1400, 160), (0.5, 0.5)), TXT("Housecat Havoc", 140, GOLD, 1, 7, "#B5650D", (0, 8))]),
    O("Tagline", [R((0.5, 0.5), (0.5, 0.5), (0, 160), (1400, 60), (0.5, 0.5)), TXT("a house, a cat, and a lot of mischief", 42, "#E8E0F5", 1)]),
    O("LoadingBar", [R((0.5, 1), (0.5, 1), (0, -150), (900, 44), (0.5, 1)), IMG("#3A2F52", 22, False)], [
        # Fills over the splash's delay.
        O("Fill", [FILL((5, 5), (-10, -10)), IMG(ORANGE, 17, False, fillMethod=1, fillAmount=0),
                   {"type": "TweenAnimation", "kind": "fade", "fadeField": "fillAmount", "fadeComponent": "UiImage",
                    "from": 0, "to": 1, "duration": 0.9, "easing": "OutQuad"}])]),
    O("Loading", [R((0.5, 1), (0.5, 1), (0, -90), (900, 50), (0.5, 1)), TXT("Loading ...", 34, "#CFC3E8", 1)]),
])
splash = [
    O("DataManager", [{"type": "DataManager", "playerData": "Config/DefaultPlayerData"}]),
    O("Ads", [{"type": "AdsPluginScript"}]),
    O("Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#2B2140"}], tag="MainCamera"),
    O("Splash", [{"type": "SplashController", "time": 1.0, "sceneToLoadName": "Home"}]),
    splash_canvas,
]
json.dump({"objects": splash}, open(ROOT + "/scenes/Splash.json", "w"), indent=1, ensure_ascii=False)
json.dump({"scenes": ["Splash", "Home", "GamePlay", "Playground", "AdTest", "Demo"]}, open(ROOT + "/scenes/build.json", "w"))
