#!/usr/bin/env python3
"""Loopback servers for the network gate's tests.

http      an HTTP server (HTTPS with --cert/--key) with redirect and echo paths
starttls  a line server that greets, upgrades to TLS on "STARTTLS", then echoes

Both listen on 127.0.0.1 on a free port, print "PORT <n>" once ready,
"SNI <name>" for the host name a TLS client sends, and
"HIT <host> <method> <path>" for every HTTP request they answer, and
"BODY <body>" for every request to a /reply/ path.
"""
import argparse
import http.server
import json
import socketserver
import ssl
import sys
import time
import urllib.parse


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        say(f"HIT {self.headers.get('Host', '')} {self.command} {url.path}")
        if url.path == "/redirect":
            headers = [("Location", query["to"][0])]
            if "cookie" in query:
                headers.append(("Set-Cookie", "session=secret; Path=/"))
            self.answer(int(query.get("code", ["302"])[0]), headers=headers)
        elif url.path == "/chain":
            left = int(query["n"][0])
            if left > 0:
                self.answer(302, headers=[("Location", f"/chain?n={left - 1}")])
            else:
                self.answer(200, b"end of chain")
        elif url.path.startswith("/reply/"):
            # /reply/<status>/<kind>/...: answers a posted report with that
            # status; kind "id" names it, "numeric" gives a number as its id,
            # "empty" sends no body, "text" a body that is not JSON.
            _, _, status, kind = url.path.split("/", 4)[:4]
            say("BODY " + body.decode())
            replies = {"id": b'{"id":"fb-0042","note":"thanks"}', "numeric": b'{"id":42}',
                       "empty": b"", "text": b"<html>received</html>"}
            self.answer(int(status), replies[kind], [("Content-Type", "application/json")])
        elif url.path.startswith("/slow/"):
            # /slow/<seconds>/...: answers only after that long.
            time.sleep(float(url.path.split("/")[2]))
            self.answer(200, b'{"id":"late"}')
        elif url.path == "/echo":
            seen = {
                "method": self.command,
                "body": body.decode(),
                "authorization": self.headers.get("Authorization"),
                "cookie": self.headers.get("Cookie"),
                "contentType": self.headers.get("Content-Type"),
            }
            self.answer(200, json.dumps(seen).encode(), [("Content-Type", "application/json")])
        else:
            self.answer(200, b"hello")

    do_GET = do_POST = do_PUT = do_DELETE = handle_any


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client refusing our certificate is part of the tests


class StartTlsHandler(socketserver.StreamRequestHandler):
    def handle(self):
        self.wfile.write(b"* OK ready\r\n")
        line = self.rfile.readline()
        if not line.strip().upper().endswith(b"STARTTLS"):
            self.wfile.write(b"a BAD expected STARTTLS\r\n")
            return
        self.wfile.write(b"a OK begin TLS\r\n")
        self.wfile.flush()
        with self.server.tls.wrap_socket(self.request, server_side=True) as tls:
            reader = tls.makefile("rb")
            for line in reader:
                tls.sendall(b"echo " + line)


class StartTlsServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["http", "starttls"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    options = parser.parse_args()

    tls = None
    if options.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(options.cert, options.key)
        tls.sni_callback = lambda connection, name, context: say(f"SNI {name}")

    if options.mode == "http":
        server = QuietServer(("127.0.0.1", 0), Handler)
        if tls:
            server.socket = tls.wrap_socket(server.socket, server_side=True)
    else:
        server = StartTlsServer(("127.0.0.1", 0), StartTlsHandler)
        server.tls = tls
    say(f"PORT {server.server_address[1]}")
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
