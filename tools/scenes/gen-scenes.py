import json, os
# Writes assets/scenes/GamePlay.json (the HUD, panels and level list) and
# assets/scenes/Home.json. Run: python3 tools/scenes/gen-scenes.py
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

def R(amin, amax, pos, size, pivot=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "position": list(pos), "size": list(size)}
def FILL(pos=(0, 0), size=(0, 0)):
    return R((0, 0), (1, 1), pos, size)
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
CARD = "#2B2140F2"
CARD_EDGE = "#FFE9A8"
GOLD = "#FFC83D"
PILL = "#1E1630B8"

def overlay(name, children, active=False, dim="#0E0A18A6"):
    return O(name, [FILL(), IMG(dim), {"type": "UiGroup"}], children, active=active)

def card(w, h, title, children, title_color=None, pos=(0, 0)):
    ribbon, edge = (RED, RED_D) if title_color == RED else (ORANGE, ORANGE_D)
    return O("Card", [R((0.5, 0.5), (0.5, 0.5), pos, (w, h), (0.5, 0.5)), IMG(CARD, 44)], [
        O("Ribbon", [R((0.5, 0), (0.5, 0), (0, -44), (w * 0.72, 110), (0.5, 0)), IMG(ribbon, 55)], [
            O("Title", [FILL(), TXT(title, 62, "#FFFFFF", 1, 4, edge, (0, 4))])]),
    ] + children)

P = "Canvas/"
# ---------------- HUD ----------------
timer_pill = O("TimerPill", [R((0, 0), (0, 0), (36, 30), (300, 96)), IMG(PILL, 48)], [
    O("Clock", [R((0, 0.5), (0, 0.5), (14, 0), (70, 70), (0, 0.5)), IMG("#FFFFFF", 35)], [
        O("Face", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (56, 56), (0.5, 0.5)), IMG("#F6E7CF", 28)]),
        O("HandUp", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (8, 24), (0.5, 1)), IMG("#2B2140", 4)]),
        O("HandRight", [R((0.5, 0.5), (0.5, 0.5), (-4, -4), (22, 8), (0, 0)), IMG(ORANGE, 4)]),
    ]),
    O("Timer", [R((0, 0), (1, 1), (96, 0), (-110, 0)), TXT("00:00", 56, "#FFFFFF", 1, 3, "#2B2140", (0, 3))]),
])
task_pill = O("TaskPill", [R((0, 0), (0, 0), (36, 140), (300, 110)), IMG(PILL, 40)], [
    O("TaskImageFrame", [R((0, 0.5), (0, 0.5), (12, 0), (88, 88), (0, 0.5)), IMG("#FFFFFF", 22)], [
        O("TaskImage", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76), (0.5, 0.5)), IMG("#FFFFFF", 16)]),
    ]),
    O("TaskCount", [R((0, 0), (1, 1), (108, 0), (-120, 0)), TXT("0/0", 56, "#FFE45C", 1, 3, "#2B2140", (0, 3))]),
])
coin_pill = O("CoinPill", [R((1, 0), (1, 0), (-160, 30), (300, 96), (1, 0)), IMG(PILL, 48)], [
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
sound_icon = O("SoundIcon", [R((1, 0), (1, 0), (-470, 44), (68, 68), (1, 0)), IMG(PILL, 34)], [
    O("Note", [FILL(), TXT("\u266a", 44, "#FFFFFF", 1)]),
    O("SoundOffLine", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 8), (0.5, 0.5)), IMG(RED, 4, False)],
      rotation=[0, 0, 45]),
])
message = O("MsgDisplay", [R((0.5, 0), (0.5, 0), (0, 300), (1200, 90), (0.5, 0)),
                           TXT("", 54, "#FFFFFF", 1, 4, "#2B2140", (0, 4))], active=False)
doing = O("DotingSomething", [R((0.5, 1), (0.5, 1), (0, -330), (170, 170), (0.5, 0.5)), IMG("#FFFFFFE6", 85, False)], [
    O("DoingImage", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110), (0.5, 0.5)), IMG("#FFFFFF", 24, False)]),
    O("DoingLabel", [R((0.5, 0), (0.5, 0), (0, -56), (400, 50), (0.5, 0)),
                     TXT("Hold on...", 36, "#FFFFFF", 1, 3, "#2B2140", (0, 3))]),
], active=False)
# The progress fill of an eat, drink or bath action: a rounded bar under the
# doing indicator (the radial fill wants a ring picture, which the HUD has none of).
ring = O("ProgressRing", [R((0.5, 1), (0.5, 1), (0, -200), (300, 34), (0.5, 0.5)), IMG("#1E1630C0", 17, False),
                          {"type": "ProgressBar", "minValue": 0, "maxValue": 100, "wholeNumbers": True,
                           "fill": {"ref": P + "GamePanel/ProgressRing/Fill"}}], [
    O("Fill", [FILL((5, 5), (-10, -10)), IMG("#7FD36B", 12, False, fillMethod=1, fillAmount=0)]),
], active=False)
game_panel = O("GamePanel", [FILL()],
               [timer_pill, task_pill, sound_icon, coin_pill, pause_btn, message, doing, ring])

# on-screen controls: the stick and jump visuals sit where the touch controls read them
stick = O("Joystick", [R((0, 1), (0, 1), (270, -250), (250, 250), (0.5, 0.5)), IMG("#FFFFFF2E", 125, False)], [
    O("Knob", [R((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110), (0.5, 0.5)), IMG("#FFFFFF70", 55, False)]),
    O("Hint", [R((0.5, 1), (0.5, 1), (0, 12), (300, 40), (0.5, 0)), TXT("drag to move", 26, "#FFFFFFC0", 1, 0, "#0", (0, 2))]),
])
def action(name, glyph, caption, op, pos, size, color):
    return O(name, [R((0, 0), (0, 0), pos, (size, size), (0.5, 0.5)), IMG(color, size / 2),
                    {"type": "HudActionButtons"},
                    {"type": "Button", "onClick": [CALL("HudActionButtons." + op)]}], [
        O("Label", [FILL((0, -6)), TXT(glyph, size * 0.4, "#FFFFFF", 1, 0, "#0", (0, 3))]),
        O("Caption", [R((0, 1), (1, 1), (0, -size * 0.3), (0, 34), (0, 0)), TXT(caption, 24, "#FFFFFF", 1)]),
    ])
# The touch controls live here, so the stick and jump button work (and show)
# only while the HUD's controls do.
controls = O("Controls", [FILL(), {"type": "TouchControls"}], [
    stick,
    action("AttackButton", "\u2694", "ATTACK", "AttackButton", (1480, 930), 150, "#E5534BD0"),
    action("MeowButton", "\u266b", "MEOW", "MeowButton", (1740, 620), 136, "#7B5CD6D0"),
])
panel_canvas = O("ControlsPanel", [FILL(), {"type": "PanelSwitch"}], [controls])

level_banner = O("LevelBanner", [R((0.5, 0), (0.5, 0), (0, 24), (820, 128), (0.5, 0)), IMG(PILL, 36, False)], [
    O("LevelNo", [R((0, 0), (1, 0), (0, 8), (0, 52)), TXT("Level NO 1", 40, GOLD, 1, 3, "#2B2140", (0, 3))]),
    O("Objective", [R((0, 0), (1, 0), (20, 60), (-40, 60)), TXT("", 34, "#FFFFFF", 1, 2, "#2B2140", (0, 2))]),
])

# ---------------- panels ----------------
start_panel = overlay("MainPanel", [card(980, 560, "Ready, kitty?", [
    O("Hint", [R((0, 0), (1, 0), (60, 110), (-120, 150)),
               TXT("Finish the task at the top before the clock runs out. Coins you find are yours to keep!", 38, "#F3ECFF", 1)]),
    O("Paw", [R((0.5, 0), (0.5, 0), (0, 280), (600, 70), (0.5, 0)), TXT("\u2605  Stars for time left and coins  \u2605", 32, GOLD, 1)]),
    BUTTON("PlayButton", "PLAY", [CALL("GameManager.PlayButton")], (0.5, 1), (0, -50), (380, 120), GREEN, GREEN_D, 60, (0.5, 1)),
])], active=True, dim="#0E0A1870")

pause_panel = overlay("PausePanel", [card(820, 640, "Paused", [
    BUTTON("ResumeButton", "RESUME", [CALL("GameManager.ResumeButton"), CALL("PanelSwitch.Show", P + "ControlsPanel")], (0.5, 0), (0, 140), (440, 110), GREEN, GREEN_D, 48, (0.5, 0)),
    BUTTON("RestartButton", "RESTART", [CALL("GameManager.RestartButton")], (0.5, 0), (0, 280), (440, 110), BLUE, BLUE_D, 48, (0.5, 0)),
    BUTTON("HomeButton", "HOME", [CALL("GameManager.HomeButton")], (0.5, 0), (0, 420), (440, 110), ORANGE, ORANGE_D, 48, (0.5, 0)),
])])

def star(name, x, y, size):
    return O(name, [R((0.5, 0), (0.5, 0), (x, y), (size, size), (0.5, 0.5)), IMG("#00000000", 0, False)], [
        O("Glyph", [FILL((0, -size * 0.06)), TXT("\u2605", size * 0.95, GOLD, 1, 4, "#B5650D", (0, 5))])])
def slot(name, x, y, size):
    return O(name, [R((0.5, 0), (0.5, 0), (x, y), (size, size), (0.5, 0.5))], [
        O("Glyph", [FILL((0, -size * 0.06)), TXT("\u2605", size * 0.95, "#4A3D63", 1)])])
def stat(name, caption, field, y, icon_color):
    return O(name, [R((0.5, 0), (0.5, 0), (0, y), (560, 84), (0.5, 0)), IMG("#1B1429", 42)], [
        O("Icon", [R((0, 0.5), (0, 0.5), (16, 0), (56, 56), (0, 0.5)), IMG(icon_color, 28)]),
        O("Caption", [R((0, 0), (0.6, 1), (90, 0), (0, 0)), TXT(caption, 38, "#E8E0F5", 0)]),
        O(field, [R((0.6, 0), (1, 1), (0, 0), (-30, 0)), TXT("0", 46, "#FFFFFF", 2, 3, "#2B2140")]),
    ])
complete_panel = overlay("LevelCompletePanel", [card(1000, 780, "Level Complete!", pos=(0, 60), children=[
    slot("Slot1", -190, 170, 150), slot("Slot2", 0, 140, 190), slot("Slot3", 190, 170, 150),
    star("Star1", -190, 170, 150), star("Star2", 0, 140, 190), star("Star3", 190, 170, 150),
    stat("CoinsRow", "Coins", "CollectedCoin", 290, GOLD),
    stat("ScoreRow", "Score", "TotalScore", 390, "#7FD36B"),
    BUTTON("NextButton", "NEXT \u25b6", [CALL("GameManager.NextButton")], (0.5, 1), (0, -170), (420, 110), GREEN, GREEN_D, 50, (0.5, 1)),
    BUTTON("RestartButton", "\u21bb", [CALL("GameManager.RestartButton")], (0.5, 1), (-235, -40), (110, 110), BLUE, BLUE_D, 56, (0.5, 1)),
    BUTTON("HomeButton", "\u2302", [CALL("GameManager.HomeButton")], (0.5, 1), (-95, -40), (110, 110), ORANGE, ORANGE_D, 56, (0.5, 1)),
    BUTTON("RateButton", "RATE \u2605", [CALL("PanelSwitch.Show", P + "RateUsPanel")], (0.5, 1), (135, -40), (300, 110), PURPLE, "#3B2A78", 44, (0.5, 1)),
])])
failed_panel = overlay("LevelFailedPanel", [card(860, 600, "Time's Up!", [
    O("Sad", [R((0.5, 0), (0.5, 0), (0, 110), (700, 120), (0.5, 0)), TXT("The clock ran out before the task was done. Try again?", 38, "#F3ECFF", 1)]),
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

# Panels over play put the on-screen controls away; resume brings them back.
for panel in (pause_panel, complete_panel, failed_panel, loading_panel):
    panel["components"].append({"type": "PanelSwitch", "hideOnShow": [{"ref": P + "ControlsPanel"}]})
panel_canvas_switch = {"type": "PanelSwitch"}
canvas = O("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0.5}], [
    panel_canvas, game_panel, start_panel, level_banner, pause_panel, complete_panel, failed_panel, rate_panel, loading_panel])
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
                   {"type": "OrbitRig"}], tag="MainCamera", position=[0, 2.2, -3]),
    O("AudioScript", [{"type": "AudioSource"},
                      {"type": "AudioScript", "clickClip": "Sounds/click", "levelCompleteClip": "Sounds/level_complete",
                       "brokenNoise": "Sounds/break", "coinSound": "Sounds/coin", "mouseDie": "Sounds/mouse",
                       "levelfailed": "Sounds/level_failed"}]),
    O("BackGroundMusic", [{"type": "AudioSource", "clip": "Sounds/music", "loop": True, "playOnStart": True, "volume": 0.35}]),
    O("GameManager", [{"type": "AudioSource"}, gm]),
    O("LevelManager", [{"type": "LevelManager",
                        "Levels": [{"ref": "Level%d" % i} for i in range(1, 21)],
                        "Freelook": {"ref": "Freelook"}}]),
    canvas,
] + [{"template": "Prefabs/Levels/Level%d" % i, "name": "Level%d" % i, "active": False} for i in range(1, 21)]
json.dump({"objects": objects}, open(ROOT + "/scenes/GamePlay.json", "w"), indent=1, ensure_ascii=False)

# ---------------- Home ----------------
home_canvas = O("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0.5}], [
    # The house turns behind the menu, so the backdrop only tints it.
    O("Backdrop", [FILL(), IMG("#2B214059")]),
    O("Glow", [R((0.5, 0.5), (0.5, 0.5), (0, -60), (1300, 720), (0.5, 0.5)), IMG("#3A2D57D9", 90, False)]),
    O("Title", [R((0.5, 0), (0.5, 0), (0, 150), (1400, 160), (0.5, 0)), TXT("Housecat Havoc", 130, GOLD, 1, 6, "#B5650D", (0, 8))]),
    O("Subtitle", [R((0.5, 0), (0.5, 0), (0, 320), (1400, 60), (0.5, 0)), TXT("One cat. One house. One task before the clock runs out.", 40, "#E8E0F5", 1)]),
    O("LevelPicker", [R((0.5, 0.5), (0.5, 0.5), (0, 80), (760, 150), (0.5, 0.5)), IMG("#1B1429", 75)], [
        BUTTON("PreviousButton", "\u25c0", [CALL("QuickStartMenu.PreviousLevel")], (0, 0.5), (20, 0), (110, 110), BLUE, BLUE_D, 50, (0, 0.5)),
        O("LevelLabel", [R((0, 0), (1, 1), (140, 0), (-280, 0)), TXT("Level 1", 70, "#FFFFFF", 1, 3, "#2B2140", (0, 4))]),
        BUTTON("NextButton", "\u25b6", [CALL("QuickStartMenu.NextLevel")], (1, 0.5), (-20, 0), (110, 110), BLUE, BLUE_D, 50, (1, 0.5)),
    ]),
    BUTTON("PlayButton", "PLAY", [CALL("AudioScript.PlayClickSound"), CALL("QuickStartMenu.PlayButton")], (0.5, 1), (0, -170), (420, 140), GREEN, GREEN_D, 72, (0.5, 1)),
])
home = [
    O("DataManager", [{"type": "DataManager", "playerData": "Config/DefaultPlayerData"}]),
    O("Ads", [{"type": "AdsPluginScript"}]),
    # The house brings its own sun; the camera circles it.
    {"template": "Prefabs/MainEnviornment", "name": "House"},
    O("MainCamera", [{"type": "Camera", "fieldOfView": 50, "skyTopColor": "#8FC1EA", "skyHorizonColor": "#F6E7CF"},
                     {"type": "CameraMovement"}], tag="MainCamera", position=[0, 12, -19], rotation=[32, 0, 0]),
    O("AudioScript", [{"type": "AudioSource"}, {"type": "AudioScript", "clickClip": "Sounds/click"}]),
    O("Menu", [{"type": "QuickStartMenu", "levelLabel": {"ref": "Canvas/LevelPicker/LevelLabel"}, "levelCount": 20}]),
    home_canvas,
]
json.dump({"objects": home}, open(ROOT + "/scenes/Home.json", "w"), indent=1, ensure_ascii=False)
