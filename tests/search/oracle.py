"""Independent reckoning for the search tests, with Python's decimal and
datetime modules. Reads a JSON object from stdin, writes one to stdout.

"amounts": phrases -> for each, the minor-unit arguments an exact, ranged,
compared or approximate amount stands for (or null).
"dates": [today, expression of from, expression of to] -> the two days the
expressions give, with `today`, `date`, `timedelta` and `last_day(y, m)`."""
import calendar
import datetime
import json
import re
import sys
import unicodedata
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 60


def number(text):
    kept = []
    for c in text:
        if c in ",.":
            kept.append(c)
        elif unicodedata.numeric(c, None) is not None:
            kept.append(str(unicodedata.decimal(c)) if unicodedata.decimal(c, None) is not None else c)
    if not any(k not in ",." for k in kept):
        return None
    marks = [i for i, k in enumerate(kept) if k in ",."]
    if marks and len(kept) - marks[-1] - 1 <= 2:
        last = marks[-1]
        text = "".join(k for k in kept[:last] if k not in ",.") + "." + "".join(kept[last + 1:])
    else:
        text = "".join(k for k in kept if k not in ",.")
    if not re.fullmatch(r"\d*\.?\d*", text) or text in ("", "."):
        return None
    return Decimal(text)


def minor(n):
    return [str(int((n * f).quantize(Decimal(1), rounding=ROUND_HALF_UP))) for f in (1, 1000, 100)]


def amount(phrase):
    phrase = phrase.strip(" \t").lower()
    if phrase.startswith("between "):
        joint = phrase.find(" and ", len("between "))
        if joint >= 0:
            phrase = phrase[len("between "):joint] + ".." + phrase[joint + 5:]
    if phrase[:1] in (">", "<"):
        n = number(phrase[1:])
        return None if n is None else minor(n)
    if ".." in phrase:
        low, high = phrase.split("..", 1)
        a, b = number(low), number(high)
        return None if a is None or b is None else minor(a) + minor(b)
    if phrase[:1] == "~":
        n = number(phrase[1:])
        return None if n is None else minor(n * Decimal("0.995")) + minor(n * Decimal("1.005"))
    n = number(phrase)
    if n is None:
        return None
    # Four columns, each given the three values for its index and again
    # under its document's currency.
    args = minor(n) * 8
    if "," not in phrase and "." not in phrase and re.fullmatch(r"[+-]?[0-9]+", phrase):
        value = int(phrase)
        if -2**63 <= value < 2**63:
            args.append(str(value))
    return args


def last_day(year, month):
    return datetime.date(year, month, calendar.monthrange(year, month)[1])


def days(case):
    today = datetime.date.fromisoformat(case[0])
    scope = {"today": today, "date": datetime.date, "timedelta": datetime.timedelta,
             "last_day": last_day}
    return [eval(case[1], scope).isoformat(), eval(case[2], scope).isoformat()]


request = json.load(sys.stdin)
json.dump({"amounts": [amount(p) for p in request.get("amounts", [])],
           "dates": [days(c) for c in request.get("dates", [])]}, sys.stdout)
