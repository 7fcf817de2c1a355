#!/usr/bin/env python3
"""Reference rates of a euro feed brought into a business currency, computed
with Python's decimal: divisions at 38 significant digits, then rounded to 12
significant digits with halves away from zero.

usage: cross_oracle.py FEED FIRST-DAY LAST-DAY BASE
prints "RATE <from>><to> <value> <day> <source>" per rate, then "END".
"""
import datetime
import decimal
import re
import sys

context = decimal.Context(prec=38, rounding=decimal.ROUND_HALF_EVEN)


def round12(d):
    if d == 0:
        return d
    e = d.adjusted()
    places = max(0, 11 - e)
    return d.quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)


def plain(d):
    return format(d.normalize(), "f")


def main():
    feed, first, last, base = sys.argv[1:5]
    text = open(feed, encoding="utf-8").read()
    days = []
    for block in text.split('<Cube time="')[1:]:
        try:
            day = datetime.date.fromisoformat(block[:10])
        except ValueError:
            continue
        if not (first <= day.isoformat() <= last):
            continue
        rates = []
        for code, value in re.findall(r'currency="([A-Z]{3})" rate="([0-9.]+)"', block):
            v = decimal.Decimal(value)
            if v > 0 and code != "EUR" and code not in [c for c, _ in rates]:
                rates.append((code, v))
        days.append((day.isoformat(), rates))
    for day, rates in days:
        table = dict(rates)
        if base == "EUR":
            for code, v in rates:
                print(f"RATE {code}>EUR {plain(round12(context.divide(1, v)))} {day} ecb")
            continue
        if base not in table:
            continue
        b = table[base]
        print(f"RATE EUR>{base} {plain(b)} {day} ecb")
        for code, v in rates:
            if code != base:
                print(f"RATE {code}>{base} {plain(round12(context.divide(b, v)))} {day} ecb-cross")
    print("END", flush=True)


if __name__ == "__main__":
    main()
