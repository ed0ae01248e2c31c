"""The face every text is drawn in: assets/fonts/DejaVuSans.ttf, the system's DejaVu Sans cut down
to the letters the game can show — Latin with its accented letters (the testers' pseudo-language
uses some from the extended blocks), Cyrillic, the punctuation and signs texts use — and every
character of the texts this build wrote before it. What our rasterizer never reads goes (hinting,
kerning and the layout tables); outlines and advances of the kept letters stay as they are, so
text looks the same."""
import io
import os
import sys

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TARGET = "assets/fonts/DejaVuSans.ttf"

RANGES = [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x024F),  # Latin-1, Latin Extended-A and -B
    (0x0250, 0x02AF),  # IPA letters (the pseudo-language's m)
    (0x0300, 0x036F),  # combining accents
    (0x0400, 0x052F),  # Cyrillic and its supplement
    (0x1E00, 0x1EFF),  # Latin Extended Additional (more pseudo-language letters)
    (0x2010, 0x2027),  # dashes, quotes, bullets, ellipsis
    (0x2030, 0x203A),  # per mille, primes, angle quotes
    (0x20A0, 0x20BF),  # currency signs
    (0x2100, 0x2122),  # numero, trade mark
    (0x2190, 0x2195),  # arrows
    (0x2212, 0x2212),  # minus
    (0xFFFD, 0xFFFD),  # the replacement character
]


def wanted_characters(out):
    """Every code point of RANGES and of the text files already written in this build."""
    points = set()
    for first, last in RANGES:
        points.update(range(first, last + 1))
    for path in out.written:
        if path.endswith(".json"):
            with open(os.path.join(out.root, path), encoding="utf-8") as f:
                points.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return points


# Where Debian's python3-fonttools lives, for an interpreter of our own that lacks it.
DEBIAN_PACKAGES = "/usr/lib/python3/dist-packages"


def have_font_tools():
    try:
        import fontTools  # noqa: F401
        return True
    except ImportError:
        pass
    if not os.path.isdir(os.path.join(DEBIAN_PACKAGES, "fontTools")):
        return False
    sys.path.append(DEBIAN_PACKAGES)
    try:
        import fontTools  # noqa: F401
        return True
    except ImportError:
        return False


def subset_font(data, points):
    """The font in `data` cut down to `points`, as bytes; the same input gives the same bytes."""
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True       # a letter the face lacks still shows as a box
    options.name_IDs = ["*"]            # keep the names and the licence text
    options.name_languages = ["*"]
    options.recalc_timestamp = False
    # The game's rasterizer reads outlines and advances only: no hinting, no layout tables.
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "kern"]
    options.layout_features = []
    font = TTFont(io.BytesIO(data), recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(points))
    subsetter.subset(font)
    written = io.BytesIO()
    font.save(written)
    return written.getvalue()


def generate(out):
    if not os.path.isfile(SOURCE):
        out.warn("%s is missing (Debian package fonts-dejavu-core)" % SOURCE)
        return
    if not have_font_tools():
        out.warn("fontTools is missing (Debian package python3-fonttools)")
        return
    with open(SOURCE, "rb") as f:
        data = f.read()
    out.write_bytes(TARGET, subset_font(data, wanted_characters(out)))
