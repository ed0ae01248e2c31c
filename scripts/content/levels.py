"""The shipped levels (scenes, level settings, the level list and the build list) and their
scripted playthroughs (tests/levels/<LEVEL>.win.json, .lose.json and .continue.json), from the layouts in
layouts.py. Every scripted drag is checked against the layout; a drag that grazes an obstacle or
leaves the field fails the build."""
import copy

from .layouts import LEVELS as MAIN_LEVELS, LOOP, LOOP_SOURCES, drag
from .level_pieces import obj_template, SpawnPointFields
from .level_templates import PALETTES, palette
from .localization import all_keys

ASSETS = "assets/"
# The build list: the boot scene (battle.py) loads first, then the levels in the list's order.
SCENES_BEFORE_LEVELS = ["Boot"]

def rect(anchor_min, anchor_max, pivot=None, pos=None, size=None):
    r = {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max}
    if pivot is not None: r["pivot"] = pivot
    if pos is not None: r["anchoredPosition"] = pos
    if size is not None: r["sizeDelta"] = size
    return r

def smooth_points(anchors, tension=0.3):
    """Cubic Bezier points through the anchors (x, z), controls placed along the neighbours."""
    pts = [[a[0], 0, a[1]] for a in anchors]
    out = []
    n = len(pts)
    def sub(a, b): return [a[0] - b[0], 0, a[2] - b[2]]
    def add(a, b, s): return [round(a[0] + b[0] * s, 3), 0, round(a[2] + b[2] * s, 3)]
    tangents = []
    for i in range(n):
        prev = pts[max(i - 1, 0)]
        nxt = pts[min(i + 1, n - 1)]
        tangents.append(sub(nxt, prev))
    for i in range(n - 1):
        a, b = pts[i], pts[i + 1]
        if not out: out.append([round(a[0], 3), 0, round(a[2], 3)])
        out.append(add(a, tangents[i], tension / 2))
        out.append(add(b, tangents[i + 1], -tension / 2))
        out.append([round(b[0], 3), 0, round(b[2], 3)])
    return out

def overlay(tutorial=None, hint=None):
    """`tutorial`: the text panel and a finger tracing the tutorial path; `hint`: the text panel
    alone. Either shows the level's tutorialString, a localization key (localization.py)."""
    children = [
        {"name": "HealthBars", "components": [
            rect([0, 0], [1, 1], size=[0, 0]),
            {"type": "UnitHealthBarsPanel", "KeepAliveOnLoad": False}]}]
    if tutorial or hint:
        children.append({
            "name": "TutorialView",
            "components": [
                # In the band below the field, right of the restart control: the band above holds
                # the level number and the coins, and the speed-up control only shows once the
                # round runs, when the banner has gone.
                rect([0, 0], [1, 0], pivot=[0.5, 0], pos=[87, 24], size=[-246, 260]),
                {"type": "CanvasGroup", "blocksRaycasts": False},
                {"type": "UIView", "visibleAtStart": False, "showOnEvents": ["ShowCustomTutorial"],
                 "hideOnEvents": ["RoundStageRunning", "LevelVictory", "LevelDefeat"]}],
            "children": [
                {"name": "Panel", "components": [
                    rect([0, 0], [1, 1], size=[0, 0]),
                    {"type": "Image", "color": [0.07, 0.09, 0.15, 0.72], "raycastTarget": False}]},
                {"name": "Text", "components": [
                    # Room for four lines: a text 40 % longer than the English still fits.
                    rect([0, 0], [1, 1], size=[-60, -20]),
                    {"type": "Text", "text": "", "fontSize": 44, "alignment": "MiddleCenter", "color": "#FFFFFF",
                     "wrap": True, "raycastTarget": False}] +
                    ([{"type": "LocalizedText", "key": hint}] if hint else [])}]})
    if tutorial:
        children.append({
            "name": "TutorialPointer",
            "components": [
                # Pivot on the fingertip, so the tip touches the path.
                rect([0, 0], [0, 0], pivot=[0.375, 0.975], pos=[0, 0], size=[150, 188]),
                {"type": "Image", "sprite": "sprites/tutorial_pointer", "color": [1, 1, 1, 0],
                 "raycastTarget": False, "preserveAspect": True},
                {"type": "PathTutorial", "_path": {"ref": "TutorialPath"},
                 "_pointerToAnimate": {"ref": "Overlay/TutorialPointer"}, "_speed": tutorial["speed"],
                 "_pointerShiftPx": [0, 0]}]})
    components = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScaler"}]
    # On the always-active overlay: the hidden view switches its own object off, and the round
    # controller looks for the panel among active objects when it wakes.
    if tutorial or hint:
        components.append({"type": "Tutorial", "KeepAliveOnLoad": False,
                           "_tutorialText": {"ref": "Overlay/TutorialView/Text"}})
    return {"name": "Overlay", "components": components, "children": children}

# The in-level interface, in the bands above and below the field (1080 x 1920 reference, the
# scaler matches the width): settings, level number and coins on top; restart and, while a round
# runs, speed-up at the bottom. Controls are at least 130 units tall, 36 from the screen edges.
PANEL_TINT = "#FFFFFF"
SHOP_TINT = "#7C3AEDD9"
BUTTON_TINT = "#1F2937D9"
SPEED_TINT = "#22C55E"
SLICED = {"imageType": "Sliced", "spriteBorder": [40, 40, 40, 40]}

def image(sprite, color="#FFFFFF", raycast=False, **extra):
    return {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast, **extra}

def text(value, size, align, key=None):
    t = [{"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": "#FFFFFF", "wrap": False,
          "raycastTarget": False}]
    if key: t.append({"type": "LocalizedText", "key": key})
    return t

def icon_button(name, anchor, pos, size, tint, icon, event, extra=None):
    return {"name": name, "components": [
        rect(anchor, anchor, pivot=anchor, pos=pos, size=[size, size]),
        image("sprites/hud_button", tint, raycast=True, **SLICED),
        {"type": "Button"},
        {"type": "GameEventButton", "eventName": event}] + (extra or []),
        "children": [{"name": "Icon", "components": [
            rect([0.5, 0.5], [0.5, 0.5], pos=[0, 4], size=[size * 0.6, size * 0.6]),
            image("sprites/" + icon, preserveAspect=True)]}]}

def boost_button(name, component, pos, caption, key):
    """A booster button of the unit selection, right of the restart control; hidden until a unit
    selection of a level that allows boosters offers it, and while a round runs."""
    return {"name": name, "components": [
        rect([0, 0], [0, 0], pivot=[0, 0], pos=pos, size=[400, 150]),
        {"type": component, "boostDelay": 0.5, "button": {"ref": "Hud/" + name + "/" + name + "Button"},
         "vfxPfefab": {"template": "effects/boost_aura"}}],
        "children": [{"name": name + "Button", "components": [
            rect([0, 0], [1, 1], size=[0, 0]),
            image("sprites/hud_button", AD_TINT, raycast=True, **SLICED),
            {"type": "Button"}],
            "children": [label("Caption", rect([0, 0], [1, 1], size=[-40, 0]), caption, 48, key=key)]}]}

def hud():
    top = [
        icon_button("Settings", [0, 1], [36, -36], 130, BUTTON_TINT, "icon_gear", "OpenSettingsMenu"),
        # The number under a small caption, so the caption may grow (other languages) without
        # pushing the number out.
        {"name": "Level", "components": [
            rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[0, -36], size=[250, 130]),
            image("sprites/hud_panel", PANEL_TINT, **SLICED),
            {"type": "LevelIndex", "levelIndex": {"ref": "Hud/Level/Number"}}],
         "children": [
             {"name": "Label", "components": [rect([0, 1], [1, 1], pivot=[0.5, 1], pos=[0, -10], size=[-24, 44])] +
                 text("Level", 36, "MiddleCenter", key="hud.level")},
             {"name": "Number", "components": [rect([0, 0], [1, 0], pivot=[0.5, 0], pos=[0, 8], size=[-24, 72])] +
                 text("1", 60, "MiddleCenter")}]},
        {"name": "Coins", "components": [
            rect([1, 1], [1, 1], pivot=[1, 1], pos=[-36, -36], size=[330, 130]),
            image("sprites/hud_panel", PANEL_TINT, **SLICED),
            {"type": "DisplayCoinCounter", "_changeTextDuration": 0.2, "_coinCounterCanvas": {"ref": "Hud"},
             "_coinCounterText": {"ref": "Hud/Coins/Count"}, "_coinsCountChannel": {"asset": "settings/CoinsCountChannel"}}],
         "children": [
             {"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], pivot=[0, 0.5], pos=[22, 0], size=[76, 76]),
                                             image("sprites/coin", preserveAspect=True)]},
             {"name": "Count", "components": [rect([0, 0], [1, 1], size=[-136, 0], pos=[46, 0])] +
                 text("0", 52, "MiddleLeft")}]},
    ]
    # The shop's open control, between the settings control and the level number, there until the
    # first path is drawn, with its badge while something can be bought.
    top.append({"name": "ShopEntry", "components": [
        rect([0, 1], [0, 1], pivot=[0, 1], pos=[190, -36], size=[200, 130]),
        {"type": "CustomizerShopOpenButton", "shopButton": {"ref": "Hud/ShopEntry/Shop"}},
        {"type": "CustomizerButtonWarning", "_shopConfiguration": {"asset": "settings/customizer/ShopConfiguration"},
         "_coinsChannel": {"asset": "settings/CoinsCountChannel"}, "warningObject": {"ref": "Hud/ShopEntry/Shop/Badge"}}],
        "children": [{"name": "Shop", "components": [
            rect([0, 0], [1, 1], size=[0, 0]),
            image("sprites/hud_button", SHOP_TINT, raycast=True, **SLICED),
            {"type": "Button"}, {"type": "GameEventButton", "eventName": "OpenShop"}],
            "children": [
                {"name": "Icon", "components": [rect([0.5, 1], [0.5, 1], pivot=[0.5, 1], pos=[0, -12], size=[60, 60]),
                                                image("sprites/coin", preserveAspect=True)]},
                {"name": "Caption", "components": [rect([0, 0], [1, 0], pivot=[0.5, 0], pos=[0, 8], size=[-12, 46])] +
                    text("Shop", 36, "MiddleCenter", key="shop.open")},
                {"name": "Badge", "active": False, "components": [
                    rect([1, 1], [1, 1], pos=[-10, -10], size=[44, 44]),
                    image("sprites/coin", "#EF4444", preserveAspect=True)]}]}]})
    bottom = [
        icon_button("Restart", [0, 0], [36, 48], 150, BUTTON_TINT, "icon_restart", "RestartLevel"),
        icon_button("SpeedUp", [1, 0], [-36, 48], 150, SPEED_TINT, "icon_fast_forward", "SpeedUpPlayback", extra=[
            {"type": "UIView", "visibleAtStart": False, "showOnEvents": ["RoundStageRunning"],
             "hideOnEvents": ["RoundStageUnitSelection", "RoundStageFinished", "LevelVictory", "LevelDefeat"]}]),
        # Between the restart and the speed-up controls: the speed-up shows only once a round runs,
        # when these have gone.
        boost_button("Booster", "UiBoosterButton", [210, 48], "Stronger", "boosters.grow"),
        boost_button("ExtraUnit", "UiAdditionalDummyButton", [634, 48], "+1 warrior", "boosters.extra_unit"),
    ]
    # The coin burst of a reward: from the middle of the screen into the counter's coin.
    burst = [{"name": "CoinBurstStart", "components": [rect([0.5, 0.5], [0.5, 0.5], size=[10, 10])]},
             {"name": "CoinBurst", "components": [
                 rect([0, 0], [1, 1], size=[0, 0]),
                 {"type": "UiCoinsMoveAnimation", "_duration": 0.6, "_delayBetweenCoins": 0.05, "_coinsCount": 10,
                  "_randomPositionRange": [120, 120, 0], "_animationParent": {"ref": "Hud/CoinBurst"},
                  "_startPoint": {"ref": "Hud/CoinBurstStart"}, "_targetPoint": {"ref": "Hud/Coins/Icon"},
                  "_animationPrefab": {"template": "ui/coin_fly"}}]}]
    return {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 20},
                                          {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
            "children": top + bottom + burst}

def results():
    """The result screens' own canvas, above the HUD: they cover the field while they are open."""
    views, menus = result_views()
    return {"name": "Results", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 30},
                                              {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}] + menus,
            "children": views}


# The result screens, over the whole screen while they are open: the victory view pays the reward
# and offers to multiply it for a rewarded ad; the defeat view offers a retry and, after repeated
# attempts, a skip for a rewarded ad. Their components sit on the always-active Results root.
WIN_TINT = "#22C55E"
AD_TINT = "#F59E0B"
LOSE_TINT = "#EF4444"
DIM = [0.02, 0.03, 0.07, 0.78]
# The defeat view stays over a battle that is still moving: the field behind it is shaded more.
DEFEAT_DIM = [0.02, 0.03, 0.07, 0.9]

def label(name, rect_, value, size, key=None, align="MiddleCenter"):
    return {"name": name, "components": [rect_] + text(value, size, align, key=key)}

def text_button(name, pos, size, tint, caption, key, extra=None, children=None, active=True, font=56):
    o = {"name": name, "components": [
        rect([0.5, 0.5], [0.5, 0.5], pos=pos, size=size),
        image("sprites/hud_button", tint, raycast=True, **SLICED),
        {"type": "Button"}] + (extra or []),
        "children": [label("Caption", rect([0, 0], [1, 1], size=[-40, 0]), caption, font, key=key)] + (children or [])}
    if not active: o["active"] = False
    return o

def result_view(name, show_on, hide_on, children, panel_size=(900, 1040), panel_tint="#1F2937", dim=None,
                components=None):
    return {"name": name, "components": [
        rect([0, 0], [1, 1], size=[0, 0]),
        {"type": "CanvasGroup"},
        {"type": "UIView", "visibleAtStart": False, "showDuration": 0.25, "hideDuration": 0.2,
         "showOnEvents": show_on, "hideOnEvents": hide_on}] + (components or []),
        "children": [{"name": "Dim", "components": [rect([0, 0], [1, 1], size=[0, 0]),
                                                   {"type": "Image", "color": dim or DIM, "raycastTarget": True}]},
                     {"name": "Panel", "components": [rect([0.5, 0.5], [0.5, 0.5], size=list(panel_size)),
                                                     image("sprites/hud_button", panel_tint, **SLICED)]}] + children}

def result_views():
    victory = result_view("Victory", ["LevelVictory"], ["StartNextLevel", "LevelStarted", "RestartLevel"], [
        label("Title", rect([0.5, 0.5], [0.5, 0.5], pos=[0, 410], size=[820, 110]), "Level completed", 72,
              key="victory.title"),
        {"name": "Enemies", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 290], size=[820, 80])],
         "children": [label("Label", rect([0, 0], [0.7, 1], size=[0, 0]), "Enemies defeated", 44,
                            key="victory.enemies", align="MiddleRight"),
                      label("Count", rect([0.7, 0], [1, 1], size=[-20, 0], pos=[10, 0]), "x0", 52, align="MiddleLeft")]},
        {"name": "Reward", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 140], size=[520, 150])],
         "children": [{"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], pivot=[0, 0.5], pos=[20, 0],
                                                            size=[120, 120]), image("sprites/coin", preserveAspect=True)]},
                      label("Collected", rect([0, 0], [1, 1], size=[-170, 0], pos=[75, 0]), "+0", 96,
                            align="MiddleLeft")]},
        text_button("Double", [0, -60], [720, 180], AD_TINT, "Watch ad", "victory.multiply", children=[
            label("Offer", rect([1, 0.5], [1, 0.5], pivot=[1, 0.5], pos=[-30, 0], size=[220, 90]), "+0", 56,
                  align="MiddleRight")]),
        text_button("Next", [0, -270], [720, 160], WIN_TINT, "Next level", "victory.next"),
        {"name": "NoThanks", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], pos=[0, -430], size=[500, 120]),
            {"type": "NoThanksButton", "buttonView": {"ref": "Results/Victory/NoThanks/View"}, "displayDelay": 1.5}],
         "children": [{"name": "View", "components": [
             rect([0, 0], [1, 1], size=[0, 0]),
             {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": True},
             {"type": "Button"}, {"type": "GameEventButton", "eventName": "StartNextLevel"}],
             "children": [label("Caption", rect([0, 0], [1, 1], size=[0, 0]), "No, thanks", 48,
                                key="victory.no_thanks")]}]},
    ])
    defeat = result_view("Defeat", [], [], [
        # The defeat panel: a band in the negative colour behind the title, shown with each defeat
        # and gone as soon as the player starts a new attempt.
        {"name": "LosePanel", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], pos=[0, 380], size=[900, 150]),
            image("sprites/hud_button", LOSE_TINT, **SLICED)]},
        label("Title", rect([0.5, 0.5], [0.5, 0.5], pos=[0, 380], size=[820, 120]), "Level failed", 80,
              key="defeat.title"),
        # Two lines when a language needs them: the panel is narrower than the longest hints.
        {"name": "Hint", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 225], size=[780, 130]),
                                        {"type": "Text", "text": "Draw a new path and try again", "fontSize": 44,
                                         "alignment": "MiddleCenter", "color": "#FFFFFF", "wrap": True,
                                         "raycastTarget": False},
                                        {"type": "LocalizedText", "key": "defeat.hint"}]},
        text_button("Retry", [0, 20], [720, 180], WIN_TINT, "Retry", "defeat.retry",
                    extra=[{"type": "GameEventButton", "eventName": "RestartLevel"}]),
        text_button("Skip", [0, -220], [720, 160], AD_TINT, "Skip level", "defeat.skip", active=False),
    ], dim=DEFEAT_DIM)
    menus = [
        {"type": "VictoryMenu", "_coinsCountChannel": {"asset": "settings/CoinsCountChannel"},
         "_uiCoinsMoveAnimation": {"ref": "Hud/CoinBurst"},
         "_doubleButton": {"ref": "Results/Victory/Double"}, "_nextLevelButton": {"ref": "Results/Victory/Next"},
         "_noThanksButton": {"ref": "Results/Victory/NoThanks"},
         "_enemiesCountText": {"ref": "Results/Victory/Enemies/Count"},
         "_coinsCollectedText": {"ref": "Results/Victory/Reward/Collected"},
         "_doubleCoinsCountText": {"ref": "Results/Victory/Double/Offer"}, "levelReward": 50, "adsRewardMultiplier": 2},
        {"type": "LevelCompleteIndex", "completeText": "Level {0} completed",
         "levelCompleteText": {"ref": "Results/Victory/Title"}},
        {"type": "LoseMenu", "_loseMenu": {"ref": "Results/Defeat"}},
        {"type": "GameLosePanel", "EnablePanel": {"ref": "Results/Defeat/LosePanel"}},
        {"type": "SkipLevelButton", "showAfterAttempts": 2, "button": {"ref": "Results/Defeat/Skip"}},
    ]
    return [victory, defeat, settings_view()], menus


SWITCH_OFF_TINT = "#4B5563"

def settings_view():
    """The settings menu, opened by the HUD's settings control: the sound switch (effects and
    music together), the privacy-policy link and a close control."""
    return result_view("Settings", ["OpenSettingsMenu"], ["CloseSettingsMenu"], [
        label("Title", rect([0.5, 0.5], [0.5, 0.5], pos=[0, 250], size=[760, 110]), "Settings", 72, key="settings.title"),
        {"name": "Sound", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 90], size=[720, 140])],
         "children": [
             label("Label", rect([0, 0], [1, 1], size=[-280, 0], pos=[-140, 0]), "Sound", 56, key="settings.sound",
                   align="MiddleLeft"),
             {"name": "Toggle", "components": [
                 rect([1, 0.5], [1, 0.5], pivot=[1, 0.5], size=[240, 130]),
                 image("sprites/hud_button", SWITCH_OFF_TINT, raycast=True, **SLICED),
                 {"type": "Toggle", "isOn": True, "graphic": {"ref": "Results/Settings/Sound/Toggle/On"}}],
              "children": [{"name": "On", "components": [rect([0, 0], [1, 1], size=[0, 0]),
                                                         image("sprites/hud_button", WIN_TINT, **SLICED)]}]}]},
        text_button("Privacy", [0, -90], [720, 140], "#374151", "Privacy policy", "settings.privacy",
                    extra=[{"type": "GameEventButton", "eventName": "OpenPrivacyPolicy"}], font=48),
        text_button("Close", [0, -270], [720, 150], WIN_TINT, "Close", "settings.close",
                    extra=[{"type": "GameEventButton", "eventName": "CloseSettingsMenu"}]),
    ], panel_size=(860, 760), components=[{"type": "SettingsMenu", "_soundToggle": {"ref": "Results/Settings/Sound/Toggle"}}])


# The shop, on its own canvas above the HUD: tabs of the shop groups, a list per category (three
# items a page, arrows when a category holds more), the buy buttons and the close control. The
# shop's components sit on the always-active Shop root, so a roulette runs on after the window
# closes; the window opens on "OpenShop".
SHOP_ITEM = 240
ITEM_BG = "#374151"
GOLD = "#FBBF24"

def shop_templates(out):
    out.write_json(ASSETS + "templates/ui/shop_tab.json", {"root": {"name": "Tab", "components": [
        rect([0, 0], [0, 0], size=[300, 120]),
        {"type": "LayoutElement", "preferredWidth": 300, "preferredHeight": 120},
        image("sprites/hud_button", "#111827", raycast=True, **SLICED),
        {"type": "Toggle", "graphic": {"ref": "Tab/On"}},
        {"type": "CategoryGroupToggle", "_enabledTextColor": "#111827", "_disabledTextColor": "#9CA3AF",
         "_nameText": {"ref": "Tab/Name"}, "_toggleComponent": {"ref": "Tab"}}],
        "children": [
            {"name": "On", "components": [rect([0, 0], [1, 1], size=[0, 0]), image("sprites/hud_button", GOLD, **SLICED)]},
            {"name": "Name", "components": [rect([0, 0], [1, 1], size=[-24, 0])] + text("Tab", 48, "MiddleCenter", key="shop.tab_skins")}]}})
    out.write_json(ASSETS + "templates/ui/shop_group_panel.json", {"root": {"name": "Panel", "components": [
        rect([0, 0], [1, 1], size=[0, 0]),
        {"type": "VerticalLayoutGroup", "spacing": 16, "childAlignment": "UpperCenter"},
        {"type": "CustomizerGroupPanel", "_shopListPrefab": {"template": "ui/shop_list"}, "_listsParent": {"ref": "Panel"}}]}})
    arrow = lambda name, x, caption: {"name": name, "components": [
        rect([0.5, 0], [0.5, 0], pivot=[0.5, 0], pos=[x, 0], size=[80, SHOP_ITEM]),
        image("sprites/hud_button", "#4B5563", raycast=True, **SLICED), {"type": "Button"}],
        "children": [label("Caption", rect([0, 0], [1, 1], size=[0, 0]), caption, 64)]}
    out.write_json(ASSETS + "templates/ui/shop_list.json", {"root": {"name": "List", "components": [
        rect([0, 0], [0, 0], size=[940, SHOP_ITEM + 64]),
        {"type": "LayoutElement", "preferredWidth": 940, "preferredHeight": SHOP_ITEM + 64},
        {"type": "CustomizerCategoryShopList", "_listParent": {"ref": "List/Items"}, "_shopItemPrefab": {"template": "ui/shop_item"},
         "_titleText": {"ref": "List/Title"}, "_previousPage": {"ref": "List/Previous"}, "_nextPage": {"ref": "List/Next"},
         "_itemsPerPage": 3}],
        "children": [
            {"name": "Title", "components": [rect([0, 1], [1, 1], pivot=[0.5, 1], size=[-40, 56])] +
                text("Category", 40, "MiddleLeft", key="shop.category_melee")},
            {"name": "Items", "components": [
                rect([0.5, 0], [0.5, 0], pivot=[0.5, 0], size=[3 * SHOP_ITEM + 2 * 24, SHOP_ITEM]),
                {"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter"}]},
            arrow("Previous", -(1.5 * SHOP_ITEM + 24 + 60), "<"),
            arrow("Next", 1.5 * SHOP_ITEM + 24 + 60, ">")]}})
    overlay_ = lambda name, children, tint, sprite="sprites/hud_panel": {"name": name, "active": False, "components": [
        rect([0, 0], [1, 1], size=[0, 0])] + ([image(sprite, tint, **SLICED)] if tint else []),
        "children": children}
    out.write_json(ASSETS + "templates/ui/shop_item.json", {"root": {"name": "Item", "components": [
        rect([0, 0], [0, 0], size=[SHOP_ITEM, SHOP_ITEM]),
        {"type": "LayoutElement", "preferredWidth": SHOP_ITEM, "preferredHeight": SHOP_ITEM},
        image("sprites/hud_panel", ITEM_BG, raycast=True, **SLICED),
        {"type": "Button"},
        {"type": "CustomizerShopItem", "_lockedTextFormat": "lvl {0}", "_highlightBackground": True,
         "_highLightImage": {"ref": "Item/Highlight"}, "_lockedView": {"ref": "Item/Locked"},
         "_selectedView": {"ref": "Item/Worn"}, "_notBoughtView": {"ref": "Item/NotBought"},
         "_rouletteSelectedView": {"ref": "Item/Roulette"}, "_lockedLevelText": {"ref": "Item/Locked/Level"},
         "_icon": {"ref": "Item/Icon"}, "_placeholderColor": "#5B6577"}],
        "children": [
            {"name": "Highlight", "components": [rect([0, 0], [1, 1], size=[0, 0]),
                                                 image("sprites/hud_button", "#22C55E", **SLICED, enabled=False)]},
            {"name": "Icon", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 8], size=[170, 170]),
                                            image("", "#5B6577", preserveAspect=True)]},
            overlay_("NotBought", [label("Mark", rect([0, 0], [1, 1], size=[0, 0]), "?", 120)], "#111827C0"),
            overlay_("Locked", [label("Level", rect([0, 0], [1, 1], size=[0, 0]), "lvl 1", 52)], "#030712D9"),
            overlay_("Worn", [{"name": "Bar", "components": [rect([0, 0], [1, 0], pivot=[0.5, 0], size=[0, 56]),
                                                              image("sprites/hud_panel", "#15803D", **SLICED)],
                               "children": [label("Caption", rect([0, 0], [1, 1], size=[-12, 0]), "Worn", 34,
                                                  key="shop.worn")]}], None),
            overlay_("Roulette", [label("Mark", rect([0, 0], [1, 1], size=[0, 0]), "?", 120)], "#FACC15E6",
                     sprite="sprites/hud_button")]}})
    # The purchase effect: a golden glow over the bought item until the shop closes.
    out.write_json(ASSETS + "templates/ui/shop_bought_effect.json", {"root": {"name": "BoughtEffect", "components": [
        rect([0.5, 0.5], [0.5, 0.5], size=[SHOP_ITEM + 40, SHOP_ITEM + 40]),
        image("sprites/hud_button", "#FBBF2480", **SLICED)],
        "children": [{"name": "Coin", "components": [rect([1, 1], [1, 1], pos=[-24, -24], size=[72, 72]),
                                                     image("sprites/coin", preserveAspect=True)]}]}})

def shop():
    window = {"name": "Window", "components": [
        rect([0, 0], [1, 1], size=[0, 0]),
        {"type": "CanvasGroup"},
        {"type": "UIView", "visibleAtStart": True, "showDuration": 0.2, "hideDuration": 0.15}],
        "children": [
            {"name": "Dim", "components": [rect([0, 0], [1, 1], size=[0, 0]), {"type": "Image", "color": DIM, "raycastTarget": True}]},
            {"name": "Panel", "components": [rect([0.5, 0.5], [0.5, 0.5], size=[1000, 1720]),
                                             image("sprites/hud_panel", "#1F2937", **SLICED)]},
            label("Title", rect([0.5, 0.5], [0.5, 0.5], pos=[-150, 780], size=[560, 100]), "Shop", 72, key="shop.title",
                  align="MiddleLeft"),
            # The balance, counted on unscaled time: the game is paused while the shop is open.
            {"name": "Coins", "components": [
                rect([0.5, 0.5], [0.5, 0.5], pos=[300, 780], size=[300, 100]),
                image("sprites/hud_panel", "#111827", **SLICED),
                {"type": "DisplayCoinCounter", "_changeTextDuration": 0.2, "_coinCounterCanvas": {"ref": "Shop"},
                 "_coinCounterText": {"ref": "Shop/Window/Coins/Count"},
                 "_coinsCountChannel": {"asset": "settings/CoinsCountChannel"}}],
             "children": [
                 {"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], pivot=[0, 0.5], pos=[18, 0], size=[64, 64]),
                                                 image("sprites/coin", preserveAspect=True)]},
                 label("Count", rect([0, 0], [1, 1], size=[-110, 0], pos=[40, 0]), "0", 48, align="MiddleLeft")]},
            {"name": "Tabs", "components": [
                rect([0.5, 0.5], [0.5, 0.5], pos=[0, 650], size=[940, 120]),
                {"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter"},
                {"type": "ToggleGroup"},
                {"type": "CustomizerCategoryGroupSwitch", "_customizerShopChannel": {"asset": "settings/customizer/ShopChannel"},
                 "_togglesGroup": {"ref": "Shop/Window/Tabs"}, "_togglesParent": {"ref": "Shop/Window/Tabs"},
                 "_categoryGroupTogglePrefab": {"template": "ui/shop_tab"}, "_groupPaneldParent": {"ref": "Shop/Window/Panels"},
                 "_customizerGroupPanelPrefab": {"template": "ui/shop_group_panel"}}]},
            {"name": "Panels", "components": [rect([0.5, 0.5], [0.5, 0.5], pos=[0, 60], size=[940, 1000])]},
            {"name": "BuyCoins", "components": [
                rect([0.5, 0.5], [0.5, 0.5], pos=[-235, -580], size=[430, 170]),
                image("sprites/hud_button", WIN_TINT, raycast=True, **SLICED), {"type": "Button"},
                {"type": "CustomizerShopButtonCoins", "coinsChannel": {"asset": "settings/CoinsCountChannel"},
                 "customizerShopChannel": {"asset": "settings/customizer/ShopChannel"},
                 "displayCost": {"ref": "Shop/Window/BuyCoins/Cost"}, "customizerShop": {"ref": "Shop"}}],
             "children": [{"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], pivot=[0, 0.5], pos=[40, 0], size=[96, 96]),
                                                          image("sprites/coin", preserveAspect=True)]},
                          label("Cost", rect([0, 0], [1, 1], size=[-170, 0], pos=[60, 0]), "0", 64, align="MiddleCenter")]},
            text_button("BuyAd", [235, -580], [430, 170], AD_TINT, "Watch ad", "shop.buy_ad"),
            text_button("Close", [0, -760], [500, 120], "#4B5563", "Close", "shop.close")]}
    return {"name": "Shop", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 25},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]},
        {"type": "CustomizerShop", "_customizerCategoryGroup": {"ref": "Shop/Window/Tabs"},
         "_coinsCountChannel": {"asset": "settings/CoinsCountChannel"},
         "_customizerShopChannel": {"asset": "settings/customizer/ShopChannel"}, "_shopView": {"ref": "Shop/Window"},
         "_shopRoulette": {"ref": "Shop"}, "_shopConfiguration": {"asset": "settings/customizer/ShopConfiguration"},
         "_adsButton": {"ref": "Shop/Window/BuyAd"}, "_closeButton": {"ref": "Shop/Window/Close"}},
        {"type": "ShopRoulette", "_rouletteIterationCount": 6, "_rouletteIterationDuration": 0.15,
         "_buyEffectsPrefab": {"template": "ui/shop_bought_effect"}}],
        "children": [window]}


def level_scene(out, level):
    key = level.get("tutorialString", "")
    if key and key not in all_keys():
        out.warn("%s: tutorialString %s is no key of localization.py" % (level["name"], key))
    # First of all: a level scene started before the boot scene goes there and comes back.
    objects = [{"name": "PlayMode", "components": [
                   {"type": "PlayModeController", "InitializationScene": {"sceneName": "Boot"}, "GetBackHere": True}]},
               overlay(level.get("tutorial"), hint=key or None),
               hud(),
               results(),
               shop(),
               {"name": "StickInput"},
               {"name": "LevelCore", "components": [
                   {"type": "LevelCore", "_logCoreEvents": True, "levelFinishDelay": 0.3,
                    "pathsManager": {"ref": "PathsManager"}, "stickInputObject": {"ref": "StickInput"},
                    "_pathParticles": {"ref": "PathParticles"}},
                   {"type": "LevelSimulation", "rotateSpeed": 30, "_enableWinCamera": True},
                   {"type": "LevelUnits"},
                   {"type": "LevelAdsSystem"},
                   {"type": "LevelPrefs"},
                   {"type": "LevelSounds"},
                   {"type": "LevelEventsVibrationInvoker"},
                   {"type": "LevelAnalytics"}]},
               {"name": "PathsManager", "components": [
                   {"type": "PathsManager", "pathPrefab": {"template": "level/path"}, "collisionBackStepDistance": 1,
                    "ObstaclesMask": ["Obstacle", "RemovableObstacle"]}]},
               {"name": "PathParticles", "components": [{"type": "PathParticles"}]},
               # Testers' switch: taps flip pressure buttons while manualySwitchGameLevelTriggers is on.
               {"name": "SceneButtonRaycaster", "components": [{"type": "SceneButtonRaycaster"}]},
               obj_template("level/camera_rig", "CameraRig"),
               obj_template("level/ground", "Field"),
               {"name": "GameField", "tag": "LevelGameField", "children": [
                   {"name": "Obstacles", "children": level["obstacles"]},
                   {"name": "PlayerSpawns", "children": level["players"]},
                   {"name": "EnemySpawns", "children": level["enemies"]}] +
                  ([{"name": "LevelObjects", "children": level["objects"]}] if level.get("objects") else []) +
                  # Switched-off player spawn points that the extra-unit booster switches on.
                  ([{"name": "AdditionalDummies", "components": [{"type": "AdditionalDummiesParent"}],
                     "children": [dict(p, active=False) for p in level["extra_players"]]}]
                   if level.get("extra_players") else [])}]
    # Dressing: decorations and water outside the field (no colliders: the battle never sees them).
    if level.get("dressing"):
        objects.append({"name": "Dressing", "children": level["dressing"]})
    if level.get("tutorial"):
        objects.append({"name": "TutorialPath", "position": [0, 0.05, 0], "components": [
            {"type": "BezierPathComponent",
             "bezierPath": {"points": smooth_points(level["tutorial"]["path"]), "space": "XZ",
                            "controlMode": "Free", "autoControlLength": 0.28},
             "vertexSpacing": 0.1}]})
    out.write_json(ASSETS + "scenes/" + level["name"] + ".json", {"objects": with_spawn_fields(out, objects)})
    out.write_json(ASSETS + "settings/levels/" + level["name"] + ".json", {
        "type": "LevelSettings", "scene": level["name"], "tutorialString": level.get("tutorialString", ""),
        "materials": level_materials(out, level), "boosterButton": level.get("boosterButton", False)})


def level_materials(out, level):
    """The level's material lists (the randomizer deals them to the tagged ground and field
    objects): those of its "palette"; none keeps the lists of the level before."""
    name = level.get("palette")
    if name is None: return {}
    if name not in PALETTES:
        out.warn("%s: palette %s is none of %s" % (level["name"], name, ", ".join(sorted(PALETTES))))
        return {}
    return palette(name)


def with_spawn_fields(out, value):
    """A copy of a scene's objects with every spawn point's fields filled from its preset."""
    if isinstance(value, SpawnPointFields):
        return value.component(out.read_json(ASSETS + "settings/units/" + value.preset + ".json"))
    if isinstance(value, dict):
        return {k: with_spawn_fields(out, v) for k, v in value.items()}
    if isinstance(value, list):
        return [with_spawn_fields(out, v) for v in value]
    return value


# Loop levels: shipped layouts seen in a mirror (x -> -x), with their playthroughs mirrored too.
def mirrored(level, name):
    def flip(o):
        o = copy.deepcopy(o)
        if "position" in o: o["position"] = [-o["position"][0]] + o["position"][1:]
        if o.get("rotation"):
            ry = -o["rotation"][1]
            o["rotation"] = [0, ry % 360 if ry % 360 != 0 else 0, 0]
        return o
    def flip_step(st):
        st = copy.deepcopy(st)
        if "drag" in st: st["drag"]["to"] = [[-p[0], p[1]] for p in st["drag"]["to"]]
        return st
    out = {"name": name, "boosterButton": level.get("boosterButton", False)}
    for key in ("players", "enemies", "obstacles", "objects", "dressing"):
        if key in level: out[key] = [flip(o) for o in level[key]]
    if "palette" in level: out["palette"] = level["palette"]
    out["scripts"] = {kind: [flip_step(st) for st in steps] for kind, steps in level.get("scripts", {}).items()}
    return out

# Every level that can be loaded: the main levels, then the loop levels (also played once in this
# order before loop mode begins, as the launcher walks the whole list first).
LEVELS = MAIN_LEVELS + [mirrored(l, n) for l, n in zip(LOOP_SOURCES, LOOP)]


def session_scripts(out):
    """Whole-game playthroughs for `ironvale sim --session` (tests/flow/)."""
    # The first three levels of the list in a row from a fresh start, each won by its playthrough
    # and continued as the victory screen's next-level control does.
    session = []
    for level in LEVELS[:3]:
        session.append({"on_event": "LevelStarted"})
        session += copy.deepcopy(level["scripts"]["win"])
        session.append({"on_event": "LevelVictory", "game_event": "StartNextLevel"})
    out.write_json("tests/flow/three_levels.session.json", {"steps": session})
    # Wins the first level, goes on to the second and stays there: the program is killed mid-level.
    out.write_json("tests/flow/stay_in_second_level.session.json", {"steps":
        [{"on_event": "LevelStarted"}] + copy.deepcopy(LEVELS[0]["scripts"]["win"]) +
        [{"on_event": "LevelVictory", "game_event": "StartNextLevel"}, {"on_event": "LevelStarted"}, {"after": 100000}]})
    # Wins the first level, multiplies the reward on the victory screen for a rewarded ad (watched
    # to its end, "on_show"; the tap waits out the 4 s ad) and goes on to the second level from the victory screen's next-level control.
    out.write_json("tests/flow/multiply_reward.session.json", {
        "ads": {"trace_analytics": True, "on_show": "watch",
                "rewarded": {"fill": 1, "latency": [0.5, 1.0], "length": 4}},
        "steps": [{"on_event": "LevelStarted"}] + copy.deepcopy(LEVELS[0]["scripts"]["win"]) +
                 [{"on_event": "LevelVictory"}, {"after": 1.0, "tap": "Results/Victory/Double"},
                  {"after": 6.0, "tap": "Results/Victory/Next"},
                  {"on_event": "LevelStarted"}]})
    # Loses the first level, retries from the defeat screen, loses again: the skip control is
    # offered; skips the level for a watched rewarded ad (the level pays its reward) and declines
    # the multiplied reward on the victory screen.
    lose = copy.deepcopy(LEVELS[0]["scripts"]["lose"])
    out.write_json("tests/flow/lose_twice_and_skip.session.json", {
        "ads": {"trace_analytics": True, "on_show": "watch",
                "rewarded": {"fill": 1, "latency": [0.5, 1.0], "length": 4}},
        "steps": [{"on_event": "LevelStarted"}] + lose +
                 [{"on_event": "LevelDefeat"}, {"after": 1.0, "tap": "Results/Defeat/Retry"},
                  {"on_event": "LevelStarted"}] + copy.deepcopy(lose) +
                 [{"on_event": "LevelDefeat"}, {"after": 1.0, "tap": "Results/Defeat/Skip"},
                  {"on_event": "LevelVictory"}, {"after": 2.5, "tap": "Results/Victory/NoThanks/View"},
                  {"on_event": "LevelStarted"}]})
    # Wins the first level, multiplies the reward for a short rewarded ad (loaded since the level
    # started, on screen at once for half a second) and holds the game a tenth of a second after
    # the ad closed, while the collected text counts up: the test kills it there.
    out.write_json("tests/flow/hold_during_count_up.session.json", {
        "ads": {"on_show": "watch", "rewarded": {"fill": 1, "latency": [0.5, 0.5], "length": 0.5}},
        "steps": [{"on_event": "LevelStarted"}] + copy.deepcopy(LEVELS[0]["scripts"]["win"]) +
                 [{"on_event": "LevelVictory"}, {"after": 1.0, "tap": "Results/Victory/Double"},
                  {"after": 0.65, "hold": True}]})
    # Wins the level the game resumes and stays on the victory screen.
    out.write_json("tests/flow/win_once.session.json", {"steps":
        [{"on_event": "LevelStarted"}] + copy.deepcopy(LEVELS[0]["scripts"]["win"]) + [{"on_event": "LevelVictory"}]})
    # Earns the rewards of the first five main levels (250 coins), then, at the sixth, where every
    # category is open, opens the shop, buys a weapon for coins and the other five for
    # rewarded ads until the weapons are sold out (one more try finds nothing and shows no ad),
    # wears one, and closes the shop. Each ad takes its latency and 4 s of watching; no interstitial
    # comes between the levels.
    shop = []
    for level in LEVELS[:5]:
        shop.append({"on_event": "LevelStarted"})
        shop += copy.deepcopy(level["scripts"]["win"])
        shop.append({"on_event": "LevelVictory", "game_event": "StartNextLevel"})
    weapons = "Shop/Window/Panels/tab_weapons/"
    shop += [{"on_event": "LevelStarted"}, {"after": 0.5, "tap": "Hud/ShopEntry/Shop"},
             {"after": 0.5, "tap": "Shop/Window/Tabs/tab_weapons"},
             {"after": 0.5, "tap": "Shop/Window/BuyCoins"}]
    shop += [{"after": 1.5 if i == 0 else 6.5, "tap": "Shop/Window/BuyAd"} for i in range(6)]
    shop += [{"after": 6.5, "tap": weapons + "weapons_sword/Items/axe"},
             {"after": 0.5, "tap": weapons + "weapons_bow/Items/longbow"},
             {"after": 0.5, "tap": "Shop/Window/Close"}]
    out.write_json("tests/flow/buy_until_sold_out.session.json", {
        "ads": {"on_show": "watch", "interstitial": {"fill": 0},
                "rewarded": {"fill": 1, "latency": [0.5, 1.0], "length": 4}},
        "steps": shop})
    # Starts a losing round of the first level, restarts it from the interface, and wins it at
    # double speed (the speed-up control shows once the round runs).
    out.write_json("tests/flow/Level_01.restart.json", {"steps":
        copy.deepcopy(LEVELS[0]["scripts"]["lose"]) + [{"on_status": "Running", "after": 1.0, "tap": "Hud/Restart"},
                                                       {"on_event": "LevelStarted"}] +
        copy.deepcopy(LEVELS[0]["scripts"]["win"]) + [{"on_status": "Running", "after": 0.5, "tap": "Hud/SpeedUp"}]})


def continue_script(level):
    """tests/levels/<LEVEL>.continue.json: a short first path that ends where no enemy reaches, then
    a drag from its end-of-path marker, where the unit now stands: it must continue that path."""
    spawn = level["players"][0]
    x, z = spawn["position"][0], spawn["position"][2]
    return {"steps": [drag(spawn["name"], [(x, z + 1.5), (x, z + 3.0)], 0.8, after=0.5),
                      drag(spawn["name"] + "/EndPathMarker", [(x, z + 4.5)], 0.6, on_status="Finished")]}


def generate(out):
    out.write_json(ASSETS + "templates/ui/coin_fly.json", {"root": {"name": "Coin", "components": [
        rect([0.5, 0.5], [0.5, 0.5], size=[72, 72]), image("sprites/coin", preserveAspect=True)]}})
    shop_templates(out)
    for level in LEVELS:
        level_scene(out, level)

    out.write_json(ASSETS + "resources/Settings/LevelsList.json", {
        "type": "LevelsList",
        "levels": [{"asset": "settings/levels/" + l["name"]} for l in LEVELS],
        "loopLevels": [{"asset": "settings/levels/" + n} for n in LOOP]})
    out.write_json(ASSETS + "build_scenes.json", {"scenes": SCENES_BEFORE_LEVELS + [l["name"] for l in LEVELS]})

    for level in LEVELS:
        if "win" not in level.get("scripts", {}):
            out.warn("%s: no win playthrough in its layout's scripts" % level["name"])
        for kind, steps in level.get("scripts", {}).items():
            out.write_json("tests/levels/%s.%s.json" % (level["name"], kind), {"steps": steps})
        out.write_json("tests/levels/%s.continue.json" % level["name"], continue_script(level))

    session_scripts(out)

    for problem in drag_problems(LEVELS) + layout_problems(LEVELS, shipped_camera_frame(out)):
        out.warn(problem)


# How far a scripted drag keeps from every obstacle: the path sweep's radius (0.3) and its margin
# (0.3), with some room to spare.
DRAG_CLEARANCE = 0.75
FIELD_HALF_WIDTH = 5.6
FIELD_HALF_DEPTH = 9.6


def seg_box_dist(p, q, box):
    best = 1e9
    for i in range(41):
        t = i / 40
        x = p[0] + (q[0] - p[0]) * t; z = p[1] + (q[1] - p[1]) * t
        dx = max(box[0] - x, 0, x - box[1]); dz = max(box[2] - z, 0, z - box[3])
        best = min(best, (dx * dx + dz * dz) ** 0.5)
    return best


def drag_problems(levels):
    """Every scripted drag that starts from no spawn point, grazes an obstacle or leaves the field."""
    problems = []
    for level in levels:
        boxes = []
        for o in level["obstacles"]:
            x, _, z = o["position"]; sx, _, sz = o["scale"]
            boxes.append((o["name"], (x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2)))
        starts = {p["name"]: (p["position"][0], p["position"][2]) for p in level["players"]}
        for kind, steps in level.get("scripts", {}).items():
            for i, st in enumerate(steps):
                d = st.get("drag")
                if not d: continue
                where = "%s.%s step %d" % (level["name"], kind, i + 1)
                if d["from"] not in starts:
                    problems.append("%s: drags from %s, which is no player spawn point" % (where, d["from"]))
                    continue
                pts = [starts[d["from"]]] + [tuple(p) for p in d["to"]]
                for a, b in zip(pts, pts[1:]):
                    for name, box in boxes:
                        dist = seg_box_dist(a, b, box)
                        if dist < DRAG_CLEARANCE:
                            problems.append("%s: %s-%s passes %.2f from %s" % (where, a, b, dist, name))
                    if abs(b[0]) > FIELD_HALF_WIDTH or abs(b[1]) > FIELD_HALF_DEPTH:
                        problems.append("%s: %s is off the field" % (where, b))
    return problems


# ---- What a layout must be before it is written: checks on the field itself, not on its scripts.
# The ground (level_templates.py) is 12 x 20; a unit is about 0.35 wide from its middle.
GROUND_HALF_WIDTH = 6.0
GROUND_HALF_DEPTH = 10.0
UNIT_RADIUS = 0.35
GRID = 0.125
# Gates span a 2.4 gap (level_objects.py) and are 0.6 deep.
GATE_SPAN = 2.4
GATE_DEPTH = 0.6
# How far each player kind hits from (the presets): an enemy counts as reachable when some place a
# unit can walk to is within the longest reach of the level's own units.
REACH = {"player_melee": 1.2, "player_archer": 4.5, "player_mage": 3.5}


def obstacle_boxes(level):
    boxes = []
    for o in level["obstacles"]:
        x, _, z = o["position"]; sx, _, sz = o["scale"]
        ry = (o.get("rotation") or [0, 0, 0])[1] % 180
        if ry == 90: sx, sz = sz, sx
        boxes.append((o["name"], (x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2)))
    return boxes


def gate_box(o):
    x, _, z = o["position"]
    ry = (o.get("rotation") or [0, 0, 0])[1] % 180
    w, d = (GATE_DEPTH, GATE_SPAN) if ry == 90 else (GATE_SPAN, GATE_DEPTH)
    return (x - w / 2, x + w / 2, z - d / 2, z + d / 2)


def inside(box, x, z, grow=0.0):
    return box[0] - grow < x < box[1] + grow and box[2] - grow < z < box[3] + grow


def walk_grid(level, closed_gates):
    """The cells a unit's middle may stand on: off every obstacle (and every gate in
    `closed_gates`) by a unit's radius, on the ground."""
    boxes = [b for _, b in obstacle_boxes(level)] + [gate_box(g) for g in closed_gates]
    nx = int(round(2 * GROUND_HALF_WIDTH / GRID)); nz = int(round(2 * GROUND_HALF_DEPTH / GRID))
    free = set()
    for i in range(nx):
        for j in range(nz):
            x = -GROUND_HALF_WIDTH + (i + 0.5) * GRID; z = -GROUND_HALF_DEPTH + (j + 0.5) * GRID
            if abs(x) > GROUND_HALF_WIDTH - UNIT_RADIUS or abs(z) > GROUND_HALF_DEPTH - UNIT_RADIUS: continue
            if not any(inside(b, x, z, UNIT_RADIUS) for b in boxes): free.add((i, j))
    return free


def cell_of(x, z):
    return (int((x + GROUND_HALF_WIDTH) // GRID), int((z + GROUND_HALF_DEPTH) // GRID))


def centre_of(cell):
    return (-GROUND_HALF_WIDTH + (cell[0] + 0.5) * GRID, -GROUND_HALF_DEPTH + (cell[1] + 0.5) * GRID)


def flood(free, starts):
    seen = set(c for c in starts if c in free)
    todo = list(seen)
    while todo:
        i, j = todo.pop()
        for n in ((i + 1, j), (i - 1, j), (i, j + 1), (i, j - 1)):
            if n in free and n not in seen:
                seen.add(n); todo.append(n)
    return seen


def nearest_free(free, x, z, within=0.6):
    """The free cell nearest (x, z), no further than `within`; None when there is none."""
    best = None
    c = cell_of(x, z)
    r = int(within / GRID) + 1
    for di in range(-r, r + 1):
        for dj in range(-r, r + 1):
            n = (c[0] + di, c[1] + dj)
            if n not in free: continue
            cx, cz = centre_of(n)
            d = ((cx - x) ** 2 + (cz - z) ** 2) ** 0.5
            if d <= within and (best is None or d < best[0]): best = (d, n)
    return best and best[1]


def layout_problems(levels, frame=None):
    """Every spawn point standing in an obstacle, gate that blocks nothing, enemy no player unit can
    reach (gates open) and piece placed off the ground; with `frame` (camera_frame_problems), also
    a ground the camera does not show between the interface bands."""
    problems = list(frame or [])
    for level in levels:
        name = level["name"]
        boxes = obstacle_boxes(level)
        objects = level.get("objects", [])
        gates = [o for o in objects if o["template"] == "level/gate"]
        spawns = level["players"] + level["enemies"]
        for piece in spawns + objects:
            x, _, z = piece["position"]
            if abs(x) > GROUND_HALF_WIDTH or abs(z) > GROUND_HALF_DEPTH:
                problems.append("%s: %s at (%g, %g) is off the ground the camera frames" % (name, piece["name"], x, z))
        for o_name, b in boxes:
            if b[0] < -GROUND_HALF_WIDTH or b[1] > GROUND_HALF_WIDTH or b[2] < -GROUND_HALF_DEPTH or b[3] > GROUND_HALF_DEPTH:
                problems.append("%s: %s reaches off the ground the camera frames" % (name, o_name))
        for s in spawns:
            x, _, z = s["position"]
            for o_name, b in boxes:
                if inside(b, x, z, UNIT_RADIUS):
                    problems.append("%s: spawn point %s stands inside %s" % (name, s["name"], o_name))
        open_free = walk_grid(level, [])
        for g in gates:
            # The ground on either side of the gate, with every gate shut: one side must not reach
            # the other except through a gate.
            closed = walk_grid(level, gates)
            x, _, z = g["position"]
            ry = (g.get("rotation") or [0, 0, 0])[1] % 180
            off = GATE_DEPTH / 2 + UNIT_RADIUS + GRID
            sides = [(x - off, z), (x + off, z)] if ry == 90 else [(x, z - off), (x, z + off)]
            a, b = (nearest_free(closed, sx, sz) for sx, sz in sides)
            if a is not None and b is not None and b in flood(closed, [a]):
                problems.append("%s: gate %s blocks nothing: the way round it is open" % (name, g["name"]))
        reached = flood(open_free, [c for c in (nearest_free(open_free, p["position"][0], p["position"][2], within=2.0)
                                                for p in level["players"]) if c])
        reach = max([REACH.get(p["components"][0].preset, 1.2) for p in level["players"]] or [1.2])
        for e in level["enemies"]:
            x, _, z = e["position"]
            r = reach + UNIT_RADIUS
            if not any((cx - x) ** 2 + (cz - z) ** 2 <= r * r for cx, cz in map(centre_of, reached)):
                problems.append("%s: enemy %s cannot be reached by any player unit" % (name, e["name"]))
    return problems


# The interface bands at the 1080 x 1920 reference (the HUD in levels.py): the top controls end
# 166 below the top edge, the bottom ones (and the tutorial banner beside them) 284 above the bottom.
REFERENCE = (1080, 1920)
TOP_BAND = 166
BOTTOM_BAND = 284


def camera_frame_problems(camera, ground):
    """The ground's corners as the level camera sees them on a 9:16 screen: each inside the screen
    and between the bands. `camera`: position, pitch about x (degrees), vertical field of view;
    `ground`: its half width and half depth."""
    import math
    (px, py, pz), pitch, fov = camera
    hw, hd = ground
    p = math.radians(pitch)
    fwd = (0.0, -math.sin(p), math.cos(p)); up = (0.0, math.cos(p), math.sin(p))
    t = math.tan(math.radians(fov) / 2); aspect = REFERENCE[0] / REFERENCE[1]
    problems = []
    for cx in (-hw, hw):
        for cz in (-hd, hd):
            r = (cx - px, -py, cz - pz)
            depth = r[1] * fwd[1] + r[2] * fwd[2]
            if depth <= 0:
                problems.append("camera: the ground's corner (%g, %g) is behind the camera" % (cx, cz)); continue
            sx = (r[0] / depth / (t * aspect) + 1) / 2 * REFERENCE[0]
            sy = (1 - (r[1] * up[1] + r[2] * up[2]) / depth / t) / 2 * REFERENCE[1]  # from the top
            if not (0 <= sx <= REFERENCE[0] and TOP_BAND <= sy <= REFERENCE[1] - BOTTOM_BAND):
                problems.append("camera: the ground's corner (%g, %g) shows at (%.0f, %.0f), outside the field's "
                                "part of the screen" % (cx, cz, sx, sy))
    return problems


def shipped_camera_frame(out):
    rig = out.read_json(ASSETS + "templates/level/camera_rig.json")["root"]
    cam = next(c for c in rig["children"] if c["name"] == "Main Camera")
    fov = next(c for c in cam["components"] if c["type"] == "Camera")["fieldOfView"]
    field = out.read_json(ASSETS + "templates/level/ground.json")["root"]
    ground = next(c for c in field["children"] if c["name"] == "Ground")
    return camera_frame_problems((cam["position"], cam["rotation"][0], fov), (ground["scale"][0] / 2, ground["scale"][2] / 2))
