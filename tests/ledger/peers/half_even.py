"""Reads lines of "minor from_units to_units rate" and prints, one a line,
minor * rate * 10^(to_units - from_units) rounded to a whole number with ties
to the even neighbour, by Python's decimal arithmetic."""
import sys
from decimal import ROUND_HALF_EVEN, Decimal, getcontext

getcontext().prec = 100
for line in sys.stdin:
    minor, from_units, to_units, rate = line.split()
    value = Decimal(minor) * Decimal(rate) * Decimal(10) ** (int(to_units) - int(from_units))
    print(value.quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
