"""The texts a player reads, in every shipped language: assets/resources/Localization/<Language>/
<area>.json, one file per area of the game, each {"items": [{"key": ..., "value": ...}]}.

Keys are "<area>.<name>" in lower case with underscores ("tutorial.level_01", "hud.level_number");
the area is the screen or part of the game the text belongs to and names its file. A screen adds
its texts as a new area in TEXTS (every language at once) and names the keys from its templates'
LocalizedText components, or from code through a LocalizationKey. Placeholders ({0}, {1}) must be
the same in every language. check-content fails on a key missing from a language, an unused key
or a placeholder mismatch."""

ASSETS = "assets/resources/Localization/"
LANGUAGES = ["English", "Russian"]

# area -> key -> language -> text. Russian must fit the same boxes as English.
TEXTS = {
    "tutorial": {
        "tutorial.level_01": {
            "English": "Drag from your warrior to the enemies and lift your finger: the battle starts!",
            "Russian": "Проведите от воина к врагам и отпустите палец — начнётся бой!",
        },
        "tutorial.level_04": {
            "English": "The gate opens while someone stands on the yellow button.",
            "Russian": "Ворота открыты, пока кто-то стоит на жёлтой кнопке.",
        },
        "tutorial.blades": {
            "English": "Spinning blades cut deep. They stop while someone stands on the button.",
            "Russian": "Вращающиеся лезвия ранят больно. Они стоят, пока кто-то на кнопке.",
        },
        "tutorial.replay": {
            "English": "Every round replays the paths drawn before: give each unit its own job.",
            "Russian": "Каждый раунд повторяет прежние пути: дайте каждому бойцу своё дело.",
        },
        "tutorial.pickups": {
            "English": "Sword: harder blows. Cross: more health. Take them on the way.",
            "Russian": "Меч — удары сильнее. Крест — больше здоровья. Соберите по пути.",
        },
        "tutorial.water": {
            "English": "Water stops feet, not arrows. Walk round by the shore.",
            "Russian": "Вода держит пеших, но не стрелы. Обходите берегом.",
        },
        "tutorial.three": {
            "English": "Three units, three lanes: one round for each.",
            "Russian": "Три бойца, три дороги: по раунду на каждого.",
        },
        "tutorial.mage": {
            "English": "A mage's fire burns everyone near where it lands. Come from two sides.",
            "Russian": "Огонь мага жжёт всех рядом. Заходите с двух сторон.",
        },
        "tutorial.speed_pad": {
            "English": "Run over the arrows: for a moment your unit is much faster.",
            "Russian": "Пробегите по стрелкам — боец ненадолго ускорится.",
        },
        "tutorial.player_mage": {
            "English": "Your mage's fire burns a whole crowd. Let a warrior take the blows.",
            "Russian": "Огонь вашего мага жжёт всю толпу. Пусть удары примет воин.",
        },
        "tutorial.four": {
            "English": "Four units now. Arrows fly over walls: an archer can help next door.",
            "Russian": "Теперь четыре бойца. Стрелы летят над стенами: лучник поможет соседям.",
        },
    },
    "hud": {
        "hud.level": {"English": "Level", "Russian": "Уровень"},
    },
    "victory": {
        "victory.title": {"English": "Level completed", "Russian": "Уровень пройден"},
        "victory.enemies": {"English": "Enemies defeated", "Russian": "Врагов побеждено"},
        "victory.multiply": {"English": "Watch ad", "Russian": "Реклама"},
        "victory.next": {"English": "Next level", "Russian": "Дальше"},
        "victory.no_thanks": {"English": "No, thanks", "Russian": "Нет, спасибо"},
    },
    "defeat": {
        "defeat.title": {"English": "Level failed", "Russian": "Уровень не пройден"},
        "defeat.hint": {"English": "Draw a new path and try again", "Russian": "Проведите новый путь"},
        "defeat.retry": {"English": "Retry", "Russian": "Ещё раз"},
        "defeat.skip": {"English": "Skip level", "Russian": "Пропустить"},
    },
    "settings": {
        "settings.title": {"English": "Settings", "Russian": "Настройки"},
        "settings.sound": {"English": "Sound", "Russian": "Звук"},
        "settings.privacy": {"English": "Privacy policy", "Russian": "Конфиденциальность"},
        "settings.close": {"English": "Close", "Russian": "Закрыть"},
    },
    "boosters": {
        "boosters.grow": {"English": "Stronger", "Russian": "Сильнее"},
        "boosters.extra_unit": {"English": "+1 warrior", "Russian": "+1 воин"},
    },
    "shop": {
        "shop.title": {"English": "Shop", "Russian": "Магазин"},
        "shop.open": {"English": "Shop", "Russian": "Магазин"},
        "shop.tab_skins": {"English": "Skins", "Russian": "Облики"},
        "shop.tab_weapons": {"English": "Weapons", "Russian": "Оружие"},
        "shop.category_melee": {"English": "Warrior", "Russian": "Воин"},
        "shop.category_archer": {"English": "Archer", "Russian": "Лучник"},
        "shop.category_mage": {"English": "Mage", "Russian": "Маг"},
        "shop.locked_level": {"English": "lvl {0}", "Russian": "ур. {0}"},
        "shop.worn": {"English": "Worn", "Russian": "Надето"},
        "shop.buy_ad": {"English": "Watch ad", "Russian": "Реклама"},
        "shop.close": {"English": "Close", "Russian": "Закрыть"},
    },
    "showcase": {
        "showcase.title": {"English": "Ironvale", "Russian": "Ironvale"},
        "showcase.hint": {"English": "Draw a path", "Russian": "Проведите путь"},
    },
}


def all_keys():
    return {key for area in TEXTS.values() for key in area}


def generate(out):
    for area, keys in TEXTS.items():
        for key, texts in keys.items():
            if not key.startswith(area + "."):
                out.warn("%s: key %s does not start with its area '%s.'" % (area, key, area))
            for language in LANGUAGES:
                if not texts.get(language):
                    out.warn("%s: key %s has no %s text" % (area, key, language))
        for language in LANGUAGES:
            items = [{"key": key, "value": texts.get(language, "")} for key, texts in sorted(keys.items())]
            out.write_json(ASSETS + language + "/" + area + ".json", {"items": items})
