"""Generates EU VAT numbers and IBANs and judges them with python-stdnum.

Prints one tab-separated line per case:
  vat    <number>  <country>          a number stdnum accepts
  frvat  <number>  <0|1>              a French number with a numeric key, and stdnum's verdict
  rovat  <number>  <0|1>              a Romanian number, right or wrong, and stdnum's verdict
  iban   <compact> <formatted> <0|1>  the ISO 7064 mod 97-10 verdict of stdnum
"""
import random
import re
import sys

from stdnum import iban, luhn, numdb
from stdnum.eu import vat
from stdnum.fr import tva
from stdnum.iso7064 import mod_97_10

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 20240501)
DIGITS = "0123456789"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

# '#' a random digit, '@' a random letter, '?' a check digit and '!' a check
# letter (every value is tried), anything else literally.
TEMPLATES = [
    "ATU#######?", "BE0#######??", "BE1#######??", "BG########?", "BG#########?",
    "CY########!", "CZ#######?", "CZ#########?", "DE########?", "DK#######?",
    "EE########?", "EL########?", "ES########!", "ES@#######!", "ES@#######?",
    "FI#######?", "FR??#########", "HR##########?", "HU#######?", "IE#######!",
    "IE#######!A", "IT##########?", "LT########?", "LT###########?", "LU######??",
    "LV##########?", "MT######??", "NL########?B01", "PL#########?", "PT########?",
    "RO#####?", "RO#########?", "SE#########?01", "SI#######?", "SK#########?",
]


def variants(template):
    body = "".join(rng.choice(DIGITS) if c == "#" else rng.choice(LETTERS) if c == "@" else c
                   for c in template)
    options = [DIGITS if c == "?" else LETTERS if c == "!" else None for c in body]
    candidates = [""]
    for c, choice in zip(body, options):
        candidates = [p + x for p in candidates for x in (choice or c)]
    return candidates


def valid_vat_numbers():
    for template in TEMPLATES:
        found = set()
        for _ in range(3000):
            for candidate in variants(template):
                if vat.is_valid(candidate):
                    found.add(candidate)
            if len(found) >= 4:
                break
        if not found:
            print("nothing valid for", template, file=sys.stderr)
        for number in sorted(found):
            country = "GR" if number.startswith("EL") else number[:2]
            print("vat\t%s\t%s" % (number, country))


def french_numbers():
    for k in range(60):
        if k % 10 == 0:
            siren = "000" + "".join(rng.choice(DIGITS) for _ in range(6))
        else:
            head = "".join(rng.choice(DIGITS) for _ in range(8))
            siren = head + luhn.calc_check_digit(head)
        right = "%02d" % ((12 + 3 * (int(siren) % 97)) % 97)
        keys = {right} | {"%02d" % rng.randrange(100) for _ in range(3)}
        for key in sorted(keys):
            number = "FR" + key + siren
            print("frvat\t%s\t%d" % (number, tva.is_valid(number)))


def romanian_numbers():
    # Every length, each with every last digit (one of them the check digit),
    # and numbers with leading zeros, as a till's receipt numbers print them.
    for length in range(2, 11):
        for k in range(3):
            head = "".join(rng.choice(DIGITS) for _ in range(length - 1))
            if k < 2:
                head = rng.choice("123456789") + head[1:]
            for last in DIGITS:
                number = "RO" + head + last
                print("rovat\t%s\t%d" % (number, vat.is_valid(number)))


def random_bban(structure):
    out = ""
    for length, kind in re.findall(r"([1-9][0-9]*)!([nac])", structure):
        pool = DIGITS if kind == "n" else LETTERS if kind == "a" else DIGITS + LETTERS
        out += "".join(rng.choice(pool) for _ in range(int(length)))
    return out


def mod97_verdict(number):
    return (15 <= len(number) <= 34 and number[:2].isalpha()
            and mod_97_10.is_valid(number[4:] + number[:4]))


def damaged(number):
    chars = list(number)
    how = rng.randrange(3)
    if how == 0:
        at = rng.randrange(4, len(chars))
        pool = DIGITS if chars[at].isdigit() else LETTERS
        chars[at] = rng.choice([c for c in pool if c != chars[at]])
    elif how == 1:
        at = rng.randrange(4, len(chars) - 1)
        chars[at], chars[at + 1] = chars[at + 1], chars[at]
    else:
        chars[2:4] = "%02d" % ((int(number[2:4]) + rng.randrange(1, 97)) % 100)
    return "".join(chars)


def ibans():
    countries = []
    for line in open(numdb.__file__.replace("numdb.py", "iban.dat"), encoding="utf-8"):
        match = re.match(r'^([A-Z]{2}) .*bban="([^"]+)"', line)
        if match:
            countries.append((match.group(1), match.group(2)))
    for country, structure in countries:
        for _ in range(3):
            bban = random_bban(structure)
            number = country + iban.calc_check_digits(country + "00" + bban) + bban
            if not iban.is_valid(number, check_country=False):
                print("stdnum refuses its own", number, file=sys.stderr)
                continue
            for case in (number, damaged(number), damaged(number)):
                print("iban\t%s\t%s\t%d" % (case, iban.format(case), mod97_verdict(case)))


valid_vat_numbers()
french_numbers()
romanian_numbers()
ibans()
