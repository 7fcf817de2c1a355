#!/usr/bin/env python3
"""Independent answers for the arithmetic of invoices paid in parts.

Reads one case a line from standard input and writes one answer a line, with
Python's decimal module at a precision no 64-bit product can reach:

  part AMOUNT VAT TOTAL
      the part's VAT share, net and percent of the invoice, each division
      truncated toward zero: "VAT NET PERCENT", or "overflow" when the VAT
      share or the net does not fit in a signed 64-bit amount
  unpaid TOTAL COVERED
      "matched" when payouts covering COVERED pay an invoice of TOTAL within
      its tolerance (0.5 % of the absolute total, at least 100 minor units,
      the fraction dropped), else "free"
"""

import sys
from decimal import ROUND_DOWN, Context, Decimal

CONTEXT = Context(prec=100, rounding=ROUND_DOWN)
INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1


def truncated(numerator, denominator):
    return CONTEXT.divide(Decimal(numerator), Decimal(denominator)).to_integral_value(
        rounding=ROUND_DOWN
    )


def fits(value):
    return INT64_MIN <= value <= INT64_MAX


def part(amount, vat, total):
    share = truncated(CONTEXT.multiply(Decimal(amount), Decimal(vat)), total)
    percent = truncated(CONTEXT.multiply(Decimal(amount), Decimal(100)), total)
    net = CONTEXT.subtract(Decimal(amount), share)
    if not fits(share) or not fits(net):
        return "overflow"
    return "%d %d %d" % (share, net, percent)


def unpaid(total, covered):
    magnitude = abs(Decimal(total))
    tolerance = max(Decimal(100), truncated(CONTEXT.multiply(magnitude, Decimal(5)), 1000))
    return "matched" if Decimal(covered) >= CONTEXT.subtract(Decimal(total), tolerance) else "free"


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "part":
        print(part(int(words[1]), int(words[2]), int(words[3])))
    elif words[0] == "unpaid":
        print(unpaid(int(words[1]), int(words[2])))
    else:
        print("unknown")
