#!/usr/bin/env python3
"""The Stone Bay sample's reference results, worked out from its data files.

Reads documents.json and rates.json of a sample folder and writes
ledger-expected.csv and totals-expected.json beside them: the ledger the
seeded store should export (the generic format's columns that do not change
from one seeding to the next) and the totals of each of the business's
periods. It follows the bookkeeping rules on its own, with Python's decimal
module, so that the engine's seeding, conversion and totals are held against
an independent reckoning.

    stonebay_expected.py FOLDER           write the two files
    stonebay_expected.py --check FOLDER   exit 1 when they differ from the files there
"""

import datetime
import json
import re
import sys
import unicodedata
from decimal import ROUND_HALF_EVEN, Decimal
from pathlib import Path

MINOR_DIGITS = {"MAD": 2, "EUR": 2, "USD": 2, "GBP": 2, "CHF": 2}
# Which source a day's rates are taken from first, by the business's currency.
PREFERRED = {"MAD": ["bam", "ecb-cross", "ecb", "user"]}
OTHER_PREFERRED = ["ecb", "ecb-cross", "bam", "user"]
# A stored rate serves a document at most this many days after its own day.
MAX_GAP_DAYS = 7
LEGAL_FORMS = {
    "gmbh", "ag", "kg", "inc", "inc.", "ltd", "ltd.", "llc", "plc", "sarl", "sarlau", "sa",
    "sas", "sasu", "ab", "s.r.o.", "a.s.", "bv", "b.v.", "nv", "n.v.", "srl", "s.r.l.", "spa",
    "s.p.a.", "sl", "s.l.", "oy", "aps", "as",
}
COLUMNS = [
    "ledger_no", "status", "period", "kind", "doc_date", "counterparty", "doc_number",
    "description", "category", "currency", "net", "vat", "vat_rate", "total", "vat_treatment",
    "base_currency", "rate", "rate_source", "rate_date", "net_base", "vat_base", "total_base",
    "origin",
]


def minor_quantum(currency):
    return Decimal(1).scaleb(-MINOR_DIGITS[currency])


def amount(text, currency):
    if text is None:
        return None
    return Decimal(text).quantize(minor_quantum(currency))


def amount_text(value, sign=1):
    return "" if value is None else str(value * sign)


def rate_text(value):
    text = format(value, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def slug(name):
    name = re.sub(r"\([^)]*\)", " ", name)
    name = unicodedata.normalize("NFKD", name)
    name = "".join(c for c in name if not unicodedata.combining(c))
    words = name.split()
    while len(words) > 1 and words[-1].lower() in LEGAL_FORMS:
        words.pop()
    pieces = re.findall(r"[A-Za-z0-9]+", " ".join(words))
    return "-".join(pieces)[:40].rstrip("-") or "Unknown"


def file_name(doc):
    if doc.get("file_name") is not None:
        return doc["file_name"]
    return f"{slug(doc.get('vendor') or 'document')}_{doc['doc_date']}.{doc['ext']}"


def day(text):
    return datetime.date.fromisoformat(text)


def find_rate(rates, source, base, on):
    rows = [r for r in rates if r["from"] == source and r["to"] == base and day(r["date"]) <= on]
    if not rows:
        raise SystemExit(f"no {source} rate on or before {on}")
    newest = max(day(r["date"]) for r in rows)
    if (on - newest).days > MAX_GAP_DAYS:
        raise SystemExit(f"the newest {source} rate before {on} is too old")
    that_day = [r for r in rows if day(r["date"]) == newest]
    for wanted in PREFERRED.get(base, OTHER_PREFERRED):
        for row in that_day:
            if row["source"] == wanted:
                return row
    raise SystemExit(f"no preferred source for {source} on {newest}")


def book(sample, rates):
    """The approved documents as ledger entries, in the order they are numbered."""
    base = sample["entity"]["base_currency"]
    closed = set(sample["closed_periods"])
    kinds = {c["name"]: c["kind"] for c in sample["categories"]}
    regular, supplements, entries = {}, {}, []
    for doc in sample["documents"]:
        if not doc["approve"]:
            continue
        month = doc["doc_date"][:7]
        if month in closed:
            supplements[month] = supplements.get(month, 0) + 1
            ledger_no = f"{month}-S{supplements[month]:03d}"
        else:
            regular[month] = regular.get(month, 0) + 1
            ledger_no = f"{month}-{regular[month]:03d}"
        currency = doc["currency"]
        net, vat, total = (amount(doc.get(k), currency) for k in ("net", "vat", "total"))
        rate = None
        if currency == base:
            net_base, vat_base, total_base = net, vat, total
        else:
            rate = find_rate(rates, currency, base, day(doc["doc_date"]))
            value = Decimal(rate["rate"])

            def convert(a):
                return None if a is None else (a * value).quantize(minor_quantum(base), ROUND_HALF_EVEN)

            net_base, vat_base, total_base = convert(net), convert(vat), convert(total)
            if None not in (net_base, vat_base, total_base):
                vat_base += total_base - net_base - vat_base
        sign = -1 if doc["kind"] == "credit_note" else 1
        category = doc.get("category") if doc.get("category") in kinds else None
        entries.append({
            "month": month,
            "supplement": month in closed,
            "doc": doc,
            "category": category,
            "row": {
                "ledger_no": ledger_no,
                "status": "approved",
                "period": month,
                "kind": doc["kind"],
                "doc_date": doc["doc_date"],
                "counterparty": doc.get("vendor") or "",
                "doc_number": doc.get("number") or "",
                "description": file_name(doc),
                "category": category or "",
                "currency": currency,
                "net": amount_text(net, sign),
                "vat": amount_text(vat, sign),
                "vat_rate": doc.get("vat_rate") or "",
                "total": amount_text(total, sign),
                "vat_treatment": doc.get("vat_treatment") or "",
                "base_currency": base,
                "rate": rate_text(Decimal(rate["rate"])) if rate else "",
                "rate_source": rate["source"] if rate else "",
                "rate_date": rate["date"] if rate else "",
                "net_base": amount_text(net_base, sign),
                "vat_base": amount_text(vat_base, sign),
                "total_base": amount_text(total_base, sign),
                "origin": "email" if doc["origin"] in ("attachment", "email_body") else doc["origin"],
            },
            "base": (net_base, vat_base, total_base, sign),
        })
    return entries


def ledger_csv(entries):
    ordered = sorted(entries, key=lambda e: (e["month"], e["supplement"], e["row"]["ledger_no"]))
    lines = [",".join(COLUMNS)]
    for entry in ordered:
        values = [entry["row"][c] for c in COLUMNS]
        assert not any("," in v or "\n" in v for v in values), values
        lines.append(",".join(values))
    return "\n".join(lines) + "\n"


def empty_line():
    zero = Decimal("0.00")
    return {"documents": 0, "documents_with_amounts": 0, "net": zero, "vat_recoverable": zero,
            "vat_not_recoverable": zero, "total": zero}


def add(line, entry):
    net_base, vat_base, total_base, sign = entry["base"]
    line["documents"] += 1
    if total_base is None:
        return
    line["documents_with_amounts"] += 1
    line["net"] += sign * (net_base if net_base is not None else total_base)
    vat_key = ("vat_not_recoverable" if entry["doc"].get("vat_treatment") == "not_recoverable"
               else "vat_recoverable")
    line[vat_key] += sign * (vat_base or Decimal("0.00"))
    line["total"] += sign * total_base


def as_json(line):
    return {k: (str(v) if isinstance(v, Decimal) else v) for k, v in line.items()}


def totals_json(sample, entries):
    order = [c["name"] for c in sample["categories"]]
    kinds = {c["name"]: c["kind"] for c in sample["categories"]}
    months = sorted(set(sample["closed_periods"]) | {e["month"] for e in entries})
    periods = []
    for month in months:
        expenses, income, lines = empty_line(), empty_line(), {}
        for entry in (e for e in entries if e["month"] == month):
            name = entry["category"] or "Uncategorised"
            kind = kinds.get(name, "expense")
            add(lines.setdefault(name, empty_line()), entry)
            add(income if kind == "income" else expenses, entry)
        names = sorted(lines, key=lambda n: (order.index(n) if n in order else len(order), n))
        periods.append({
            "period": month,
            "status": "closed" if month in sample["closed_periods"] else "open",
            "expenses": as_json(expenses),
            "income": as_json(income),
            "void_count": 0,
            "categories": [dict(name=n, kind=kinds.get(n, "expense"), **as_json(lines[n]))
                           for n in names],
        })
    return json.dumps({"base_currency": sample["entity"]["base_currency"], "periods": periods},
                      indent=2, ensure_ascii=False) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    folder = Path(argv[-1])
    sample = json.loads((folder / "documents.json").read_text(encoding="utf-8"))
    rates = json.loads((folder / "rates.json").read_text(encoding="utf-8"))
    entries = book(sample, rates)
    files = {"ledger-expected.csv": ledger_csv(entries),
             "totals-expected.json": totals_json(sample, entries)}
    for name, text in files.items():
        path = folder / name
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                print(f"{name} is not what the data files give", file=sys.stderr)
                return 1
        else:
            path.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
