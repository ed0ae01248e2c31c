"""How content JSON is written and read: one form for every generated file, so a file written
twice from the same data has the same bytes."""
import json


def encode(obj):
    """The bytes of a content file: one-space indent, UTF-8 as is, a newline at the end."""
    return (json.dumps(obj, indent=1, ensure_ascii=False) + "\n").encode("utf-8")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)
