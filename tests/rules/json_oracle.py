"""Reads JSON files with Python's json module and prints, as one JSON array,
for each file: the value as Python reads it, the compact sorted form with
escaped slashes that the store writes, whether every object's keys come in
sorted order, and the value laid out again in another way (indent, ASCII
escapes, reversed keys) for the reader under test to read back."""
import json
import sys


def keys_in_order(pairs):
    keys = [k for k, _ in pairs]
    if keys != sorted(keys):
        raise ValueError("keys out of order: " + ", ".join(keys))
    return dict(pairs)


def reverse_keys(value):
    if isinstance(value, dict):
        return {k: reverse_keys(value[k]) for k in sorted(value, reverse=True)}
    if isinstance(value, list):
        return [reverse_keys(v) for v in value]
    return value


out = []
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    value = json.loads(text)
    try:
        json.loads(text, object_pairs_hook=keys_in_order)
        sorted_keys = True
    except ValueError:
        sorted_keys = False
    compact = json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)
    out.append({
        "value": value,
        "sorted_keys": sorted_keys,
        "compact_escaped": compact.replace("/", "\\/"),
        "relaid": json.dumps(reverse_keys(value), indent=5, ensure_ascii=True).replace("/", "\\/"),
    })
json.dump(out, sys.stdout, ensure_ascii=False)
