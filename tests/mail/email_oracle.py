#!/usr/bin/env python3
"""Reads message files with Python's email package and prints, as JSON, what
the mail engine's tests compare: for each file its subject, date, senders and
recipients, and its leaf parts numbered like IMAP body sections, each with its
type, file name, charset, content id, decoded bytes (hex) and, for text, its
text. A message/rfc822 part is a leaf: its enclosed message's subject is given."""
import email
import email.policy
import json
import sys


def addresses(message, name):
    header = message[name]
    if header is None:
        return []
    return [{"name": a.display_name or None, "email": a.addr_spec.lower()}
            for a in header.addresses]


def leaves(part, section, out):
    if part.get_content_maintype() == "multipart" and part.is_multipart():
        for index, child in enumerate(part.get_payload(), 1):
            leaves(child, f"{section}.{index}" if section else str(index), out)
        return
    leaf = {
        "section": section or "1",
        "mime": part.get_content_type(),
        "fileName": part.get_filename(),
        "charset": part.get_content_charset(),
        "contentID": part["content-id"] and str(part["content-id"]).strip(),
        "disposition": part.get_content_disposition(),
    }
    if part.get_content_type() == "message/rfc822":
        leaf["enclosedSubject"] = str(part.get_payload(0)["subject"])
    else:
        leaf["decoded"] = part.get_payload(decode=True).hex()
        if part.get_content_maintype() == "text":
            leaf["text"] = part.get_content()
    out.append(leaf)


def read(path):
    with open(path, "rb") as file:
        message = email.message_from_bytes(file.read(), policy=email.policy.default)
    parts = []
    leaves(message, "", parts)
    date = message["date"]
    return {
        "subject": str(message["subject"]) if message["subject"] is not None else None,
        "date": int(date.datetime.timestamp()) if date is not None and date.datetime else None,
        "from": addresses(message, "from"),
        "to": addresses(message, "to"),
        "parts": parts,
    }


print(json.dumps([read(path) for path in sys.argv[1:]], ensure_ascii=False))
