#!/usr/bin/env python3
"""Independent answers for decimal arithmetic and amount conversion.

Reads one case a line from standard input and writes one answer a line, using
Python's decimal module with 38 significant digits, half-even rounding and the
exponent range of our Decimal (coefficient exponents -128 to 127):

  parse TEXT          the number in plain text, or "none"
  add A B | sub A B | mul A B
                      the rounded result, or "overflow"
  shift A N           A times 10^N, or "overflow"
  round A             A rounded half-even to a whole number
  int64 A             A as a 64-bit integer, or "none" (a fraction or too big)
  cmp A B             -1, 0 or 1
  convert MINOR FROM_UNITS RATE TO_UNITS
                      minor units of the target currency, or "overflow"

A result is written as plain text: "-" for negatives, "." before the decimals,
no exponent, no trailing zeros after the point, "0" for zero.
"""

import re
import sys
from decimal import (
    ROUND_HALF_EVEN,
    Context,
    Decimal,
    Overflow,
)

CONTEXT = Context(prec=38, rounding=ROUND_HALF_EVEN, Emax=164, Emin=-91, clamp=0,
                  traps=[Overflow])
assert CONTEXT.Etiny() == -128

PLAIN = re.compile(r"-?([0-9]+\.?[0-9]*|\.[0-9]+)", re.ASCII)
INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1


def plain(value):
    if value.is_zero():
        return "0"
    sign, digits, exponent = value.as_tuple()
    text = "".join(str(d) for d in digits)
    if exponent >= 0:
        text += "0" * exponent
    else:
        text = text.rjust(-exponent + 1, "0")
        text = text[:exponent] + "." + text[exponent:]
        text = text.rstrip("0").rstrip(".")
    text = text.lstrip("0") or "0"
    if text.startswith("."):
        text = "0" + text
    return ("-" if sign else "") + text


def exact(text):
    return Decimal(text)


def answer(op, args):
    try:
        if op == "parse":
            text = args[0] if args else ""
            if not PLAIN.fullmatch(text):
                return "none"
            try:
                return plain(CONTEXT.create_decimal(text))
            except Overflow:
                return "none"
        if op in ("add", "sub", "mul"):
            a, b = exact(args[0]), exact(args[1])
            function = {"add": CONTEXT.add, "sub": CONTEXT.subtract, "mul": CONTEXT.multiply}[op]
            return plain(function(a, b))
        if op == "shift":
            return plain(CONTEXT.scaleb(exact(args[0]), int(args[1])))
        if op == "round":
            return plain(exact(args[0]).to_integral_value(rounding=ROUND_HALF_EVEN))
        if op == "int64":
            a = exact(args[0])
            if a != a.to_integral_value() or not INT64_MIN <= int(a) <= INT64_MAX:
                return "none"
            return str(int(a))
        if op == "cmp":
            a, b = exact(args[0]), exact(args[1])
            return str((a > b) - (a < b))
        if op == "convert":
            minor, from_units, rate, to_units = int(args[0]), int(args[1]), exact(args[2]), int(args[3])
            amount = CONTEXT.scaleb(Decimal(minor), -from_units)
            converted = CONTEXT.multiply(amount, rate)
            scaled = CONTEXT.scaleb(converted, to_units)
            result = int(scaled.to_integral_value(rounding=ROUND_HALF_EVEN))
            if not INT64_MIN <= result <= INT64_MAX:
                return "overflow"
            return str(result)
    except Overflow:
        return "overflow"
    raise ValueError("unknown case: " + op)


def main():
    out = []
    for line in sys.stdin:
        parts = line.rstrip("\n").split(" ")
        out.append(answer(parts[0], parts[1:]))
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))


if __name__ == "__main__":
    main()
