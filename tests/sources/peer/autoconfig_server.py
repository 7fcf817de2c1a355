#!/usr/bin/env python3
"""Serves autoconfiguration files on loopback, over HTTPS and plain HTTP.

Files come from --folder, by the request's host name and path:
<folder>/<host>/<path>             200 with the file, Content-Length set
<folder>/<host>/<path>.location    302 to the URL the file holds
<folder>/<host>/<path>.stream      200 without Content-Length: the file
                                   "<host>/<path>.body" padded with spaces to
                                   the byte count the .stream file holds,
                                   written until done or the client leaves
<folder>/<host>/<path>.trickle     200, then one byte every 0.2 seconds for a minute
anything else                      404

Prints "TLS <port>" and "HTTP <port>" once ready, "HIT <scheme> <host> <path>"
for every request, and "STREAMED <bytes>" when a streamed body ends.
"""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."
    scheme = "https"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self, body, total):
        self.protocol_version = "HTTP/1.0"
        self.send_response(200)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Connection", "close")
        self.end_headers()
        sent = 0
        try:
            self.wfile.write(body[:total])
            sent = min(len(body), total)
            chunk = b" " * 65536
            while sent < total:
                piece = chunk[: total - sent]
                self.wfile.write(piece)
                sent += len(piece)
            self.wfile.flush()
        except OSError:
            pass
        self.close_connection = True
        say(f"STREAMED {sent}")

    def do_GET(self):
        host = (self.headers.get("Host") or "").rsplit(":", 1)[0].lower()
        path = self.path.split("?", 1)[0]
        say(f"HIT {self.scheme} {host} {path}")
        file = os.path.join(self.folder, host, path.lstrip("/"))
        if ".." in path.split("/"):
            self.answer(404)
        elif os.path.isfile(file):
            with open(file, "rb") as f:
                self.answer(200, f.read(), [("Content-Type", "application/xml")])
        elif os.path.isfile(file + ".location"):
            with open(file + ".location") as f:
                self.answer(302, headers=[("Location", f.read().strip())])
        elif os.path.isfile(file + ".trickle"):
            self.send_response(200)
            self.send_header("Content-Length", "300")
            self.end_headers()
            try:
                for _ in range(300):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
        elif os.path.isfile(file + ".stream"):
            with open(file + ".stream") as f:
                total = int(f.read())
            with open(file + ".body", "rb") as f:
                body = f.read()
            self.stream(body, total)
        else:
            self.answer(404)


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def serve(scheme, folder, context=None):
    handler = type("Handler" + scheme, (Handler,), {"folder": folder, "scheme": scheme})
    server = QuietServer(("127.0.0.1", 0), handler)
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    options = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    say(f"HTTP {serve('http', options.folder)}")
    say(f"TLS {serve('https', options.folder, context)}")
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
