#!/usr/bin/env python3
"""A loopback RFC 3161 timestamp authority for the signing tests.

Every answer is made by `openssl ts -reply` with the key and certificate the
test made in FOLDER (tsa.pem, tsa.key, rogue.pem, rogue.key, tsa.cnf). The
request path chooses the behaviour:

/granted        the answer of the real authority
/signing-pdf    the same, for the PDF signing tests
/long-chain     the same with ten more copies of the certificate in the token,
                longer than the tokens real authorities send
/other-key      signed by the rogue key, but carrying the real certificate
                and naming it as the signer
/wrong-imprint  the answer to the request with one byte of its digest changed
/replay         the answer to the first request this path received, for every
                later request too

Listens on 127.0.0.1 on a free port, prints "PORT <n>" once ready and
"HIT <path>" for every request it answers.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

FOLDER = sys.argv[1]
LOCK = threading.Lock()
REPLAYED = {}


def say(line):
    print(line, flush=True)


def element(data, at):
    """(tag, content start, end) of the DER element at `at`."""
    tag = data[at]
    length = data[at + 1]
    start = at + 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[start:start + count], "big")
        start += count
    return tag, start, start + length


def children(data):
    """The complete encodings of the elements that make up `data`."""
    parts, at = [], 0
    while at < len(data):
        _, start, end = element(data, at)
        parts.append(data[at:end])
        at = end
    return parts


def content(encoding):
    _, start, end = element(encoding, 0)
    return encoding[start:end]


def encode(tag, body):
    size = len(body)
    if size < 0x80:
        head = bytes([size])
    else:
        raw = size.to_bytes((size.bit_length() + 7) // 8, "big")
        head = bytes([0x80 | len(raw)]) + raw
    return bytes([tag]) + head + body


def reply(query, signer, key, extra_copies=0):
    with LOCK:
        with tempfile.TemporaryDirectory(dir=FOLDER) as work:
            query_file = os.path.join(work, "query.tsq")
            reply_file = os.path.join(work, "reply.tsr")
            with open(query_file, "wb") as handle:
                handle.write(query)
            chain = []
            if extra_copies:
                chain_file = os.path.join(work, "chain.pem")
                with open(os.path.join(FOLDER, signer), "rb") as handle:
                    certificate = handle.read()
                with open(chain_file, "wb") as handle:
                    handle.write(certificate * extra_copies)
                chain = ["-chain", chain_file]
            subprocess.run(
                ["openssl", "ts", "-reply", "-queryfile", query_file,
                 "-signer", os.path.join(FOLDER, signer), "-inkey", os.path.join(FOLDER, key),
                 "-config", os.path.join(FOLDER, "tsa.cnf"), "-out", reply_file] + chain,
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(reply_file, "rb") as handle:
                return handle.read()


def with_changed_digest(query):
    version, imprint, *rest = children(content(query))
    algorithm, hashed = children(content(imprint))
    digest = bytearray(content(hashed))
    digest[-1] ^= 0x01
    imprint = encode(0x30, algorithm + encode(0x04, bytes(digest)))
    return encode(0x30, version + imprint + b"".join(rest))


def signed_by_rogue(query):
    """The rogue's answer made to look as if the real authority signed it."""
    with open(os.path.join(FOLDER, "tsa.der"), "rb") as handle:
        real = handle.read()
    tbs = children(content(children(content(real))[0]))
    if tbs[0][0] == 0xA0:
        tbs = tbs[1:]
    serial, issuer = tbs[0], tbs[2]

    status, token = children(content(reply(query, "rogue.pem", "rogue.key")))
    token_type, wrapper = children(content(token))
    signed_data = children(content(content(wrapper)))
    rebuilt = []
    for part in signed_data:
        if part[0] == 0xA0:
            part = encode(0xA0, real)
        elif part[0] == 0x31 and part is signed_data[-1]:
            signer = children(content(children(content(part))[0]))
            signer[1] = encode(0x30, issuer + serial)
            part = encode(0x31, encode(0x30, b"".join(signer)))
        rebuilt.append(part)
    signed_data = encode(0x30, b"".join(rebuilt))
    token = encode(0x30, token_type + encode(0xA0, signed_data))
    return encode(0x30, status + token)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        say(f"HIT {self.path}")
        if self.path in ("/granted", "/signing-pdf"):
            body = reply(query, "tsa.pem", "tsa.key")
        elif self.path == "/long-chain":
            body = reply(query, "tsa.pem", "tsa.key", extra_copies=10)
        elif self.path == "/other-key":
            body = signed_by_rogue(query)
        elif self.path == "/wrong-imprint":
            body = reply(with_changed_digest(query), "tsa.pem", "tsa.key")
        elif self.path == "/replay":
            with LOCK:
                first = REPLAYED.get(self.path)
            if first is None:
                first = reply(query, "tsa.pem", "tsa.key")
                with LOCK:
                    REPLAYED.setdefault(self.path, first)
            body = first
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    server = QuietServer(("127.0.0.1", 0), Handler)
    say(f"PORT {server.server_address[1]}")
    server.serve_forever()


if __name__ == "__main__":
    main()
