"""The designer panel of the boot scene (battle.py places it) and its level button template: a
testers' panel that outlives level loads, opened by five quick taps on the top edge of the screen
(or F12), and only in builds whose global settings enable it. Testers' texts are English only."""

ROOT = "DesignerPanel"
BUTTON_TEMPLATE = "templates/ui/gd_level_button.json"
FILTER_SETTINGS = "settings/BlackWhiteFilterSettings"
TINT = "#1F2937F2"
ACCENT = "#3B82F6"
DANGER = "#DC2626"
SLICED = {"imageType": "Sliced", "spriteBorder": [40, 40, 40, 40]}


def rect(anchor_min, anchor_max, pivot=None, pos=None, size=None):
    r = {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max}
    if pivot is not None: r["pivot"] = pivot
    if pos is not None: r["anchoredPosition"] = pos
    if size is not None: r["sizeDelta"] = size
    return r


def label(name, rect_, value, size, align="MiddleCenter", extra=None):
    return {"name": name, "components": [rect_, {"type": "Text", "text": value, "fontSize": size, "alignment": align,
                                                  "color": "#FFFFFF", "wrap": False, "raycastTarget": False}] +
            (extra or [])}


def canvas(order):
    return [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
            {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}]


def button(name, y, caption, tint=TINT, extra=None, x=0, width=900):
    return {"name": name, "components": [
        rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[x, y], size=[width, 130]),
        {"type": "Image", "sprite": "sprites/hud_button", "color": tint, "raycastTarget": True, **SLICED},
        {"type": "Button"}] + (extra or []),
        "children": [label("Caption", rect([0, 0], [1, 1], size=[-40, 0]), caption, 48)]}


def toggle(name, y, caption, behaviour):
    """A switch: the caption on the left, a box on the right whose check shows while it is on."""
    path = ROOT + "/Panel/" + name
    return {"name": name, "components": [
        rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[0, y], size=[900, 130]),
        {"type": "Image", "sprite": "sprites/hud_button", "color": TINT, "raycastTarget": True, **SLICED},
        {"type": "Toggle", "isOn": False, "graphic": {"ref": path + "/Box/Check"}}, behaviour(path)],
        "children": [
            label("Caption", rect([0, 0], [1, 1], pos=[-60, 0], size=[-160, 0]), caption, 48, align="MiddleLeft"),
            {"name": "Box", "components": [rect([1, 0.5], [1, 0.5], pivot=[1, 0.5], pos=[-30, 0], size=[90, 90]),
                                           {"type": "Image", "color": "#F9FAFB", "raycastTarget": False}],
             "children": [{"name": "Check", "components": [
                 rect([0, 0], [1, 1], size=[-24, -24]), {"type": "Image", "color": ACCENT, "raycastTarget": False}]}]}]}


def level_button_template():
    return {"root": {"name": "GDLevelButton", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 150]},
        {"type": "Image", "sprite": "sprites/hud_button", "color": TINT, "raycastTarget": True, **SLICED},
        {"type": "Button"},
        {"type": "GDJumpLevelButton", "_levelNamePattern": "Lvl {0}", "_levelNum": {"ref": "GDLevelButton/Num"},
         "_levelName": {"ref": "GDLevelButton/Name"}}],
        "children": [
            label("Num", rect([0, 0.45], [1, 1], size=[-20, 0]), "Lvl 0", 48),
            label("Name", rect([0, 0], [1, 0.45], pos=[0, 12], size=[-20, 0]), "", 30)]}}


def panel():
    p = ROOT + "/Panel/"
    step = 154
    rows = [
        button("Levels", -330, "Levels"),
        button("AddCoins", -330 - step, "Add 100 coins"),
        button("TakeCoins", -330 - 2 * step, "Take all coins"),
        button("TrySkin", -330 - 3 * step, "Try the knight on the field",
               extra=[{"type": "UnitSkinsChanger",
                       "UnitSkinsCategory": {"asset": "settings/customizer/categories/skins_melee"},
                       "UnitSkinConfig": {"asset": "settings/customizer/skins/melee_knight"}}]),
        button("Log", -330 - 4 * step, "Log viewer",
               extra=[{"type": "ReporterGdPanelButton", "_reporter": {"ref": "LogViewer"}}]),
        toggle("Ads", -330 - 5 * step, "Ads",
               lambda path: {"type": "GDAdsSwitcher"}),
        toggle("BlackWhite", -330 - 6 * step, "Black and white",
               lambda path: {"type": "GDBlackWhiteFilter", "_filterSettings": {"asset": FILTER_SETTINGS},
                             "_toggle": {"ref": path}}),
        button("ClearPrefs", -330 - 7 * step, "Clear progress and restart", tint=DANGER),
        button("Close", -330 - 8 * step - 30, "Close", tint=ACCENT),
    ]
    readouts = [
        label("Title", rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[0, -60], size=[900, 90]), "Designer panel", 60),
        label("Fps", rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[-225, -170], size=[450, 120]), "0 FPS", 44,
              align="MiddleLeft", extra=[{"type": "FPSCounter"}]),
        {"name": "Tris", "components": [
            rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[225, -170], size=[450, 120]),
            {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": True}, {"type": "Button"},
            {"type": "GDTrisCount", "_trisCountText": {"ref": p + "Tris/Text"}, "_vertexFormat": "vertex: {0}",
             "_trisFormat": "tris: {0}", "_countTris": True}],
         "children": [label("Text", rect([0, 0], [1, 1], size=[0, 0]), "vertex: 0", 40, align="MiddleRight")]},
    ]
    panel_canvas = {"name": "Panel", "components": canvas(100), "children": [
        {"name": "Dim", "components": [rect([0, 0], [1, 1], size=[0, 0]),
                                       {"type": "Image", "color": [0.02, 0.03, 0.07, 0.86], "raycastTarget": True}]}]
        + readouts + rows}

    levels = ROOT + "/Levels/"
    levels_canvas = {"name": "Levels", "components": canvas(110) + [
        {"type": "GDLevelSelecter", "levelLauncher": {"ref": "LevelLauncher"},
         "buttonsHolder": {"ref": levels + "Viewport/Content"}, "lvlButtonPrefab": {"template": "ui/gd_level_button"},
         "_canvas": {"ref": ROOT + "/Levels"}}],
        "children": [
            {"name": "Viewport", "components": [
                rect([0, 0], [1, 1], pivot=[0.5, 1], pos=[0, -220], size=[0, -220]),
                {"type": "Image", "color": "#0B1120", "raycastTarget": True},
                {"type": "GDLevelListScroll", "content": {"ref": levels + "Viewport/Content"},
                 "canvas": {"ref": ROOT + "/Levels"}}],
             "children": [{"name": "Content", "components": [
                 rect([0, 1], [1, 1], pivot=[0.5, 1], pos=[0, 0], size=[0, 0]),
                 {"type": "GridLayoutGroup", "cellSize": [300, 150], "spacing": [30, 30],
                  "constraint": "FixedColumnCount", "constraintCount": 3, "childAlignment": "UpperCenter",
                  "padding": {"left": 30, "right": 30, "top": 30, "bottom": 60}}]}]},
            # Above the list, which scrolls beneath it.
            {"name": "TopBar", "components": [
                rect([0, 1], [1, 1], pivot=[0.5, 1], pos=[0, 0], size=[0, 220]),
                {"type": "Image", "color": "#111827", "raycastTarget": True}],
             "children": [
                 label("Title", rect([0, 0], [1, 1], pos=[-120, 0], size=[-300, 0]), "Jump to a level", 56,
                       align="MiddleLeft"),
                 button("Close", -45, "Back", tint=ACCENT, x=330, width=300)]}]}

    opener = {"name": "Opener", "components": canvas(90), "children": [
        # A strip along the top edge, above the level number: five taps within two seconds.
        {"name": "HotZone", "components": [
            rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[0, 0], size=[420, 40]),
            {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": True},
            {"type": "GDPanelOpener", "_panel": {"ref": ROOT}}]}]}

    return {"name": ROOT, "components": [
        {"type": "GdPanel", "_canvas": {"ref": ROOT + "/Panel"}, "_levelSelecter": {"ref": ROOT + "/Levels"},
         "_coinsCountChannel": {"asset": "settings/CoinsCountChannel"}, "_addCoinsCount": 100,
         "_gdBlackWhiteFilter": {"ref": p + "BlackWhite"}, "_adsSwitcher": {"ref": p + "Ads"},
         "_trisCount": {"ref": p + "Tris"},
         "_closeButton": {"ref": p + "Close"}, "_levelsButton": {"ref": p + "Levels"},
         "_addCoinsButton": {"ref": p + "AddCoins"}, "_takeCoinsButton": {"ref": p + "TakeCoins"},
         "_clearPrefsButton": {"ref": p + "ClearPrefs"}, "_closeLevelsButton": {"ref": levels + "TopBar/Close"}},
        {"type": "KeepAlive"}],
        "children": [opener, panel_canvas, levels_canvas]}


def log_viewer():
    return {"name": "LogViewer", "components": [{"type": "LogViewer", "showAtStart": False}, {"type": "KeepAlive"}]}
