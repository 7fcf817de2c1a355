#!/usr/bin/env python3
"""A scripted IMAP server on loopback that answers badly on purpose.

It greets, answers CAPABILITY and LOGIN like a server, and answers NOOP (or
IDLE) as the mode says:

huge-literal   announces a literal far larger than any message, then waits
deep-nesting   sends a list nested a hundred thousand levels deep
endless-line   sends one line that never ends, until the client leaves
mid-literal    announces a literal, sends part of it and disconnects
silence        answers nothing at all
idle-silence   accepts IDLE, then stays silent, DONE included
no-starttls    speaks plain text and does not offer STARTTLS

It listens on 127.0.0.1 on a free port (TLS from the first byte with
--cert/--key, except in no-starttls mode), prints "PORT <n>" once ready and
"GOT <command>" for every line it receives (the command without its tag).
"""
import argparse
import socket
import ssl
import sys
import time


def say(line):
    print(line, flush=True)


def lines(stream):
    pending = b""
    while True:
        data = stream.recv(65536)
        if not data:
            return
        pending += data
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            yield line.decode("utf-8", "replace")


def misbehave(mode, stream, tag):
    if mode == "huge-literal":
        stream.sendall(b"* 1 FETCH (UID 1 BODY[] {99999999999}\r\n" + b"x" * 1000)
        time.sleep(30)
    elif mode == "deep-nesting":
        stream.sendall(b"* 1 FETCH " + b"(" * 100000 + b"\r\n")
        time.sleep(30)
    elif mode == "endless-line":
        stream.sendall(b"* OK ")
        chunk = b"a" * 65536
        try:
            while True:
                stream.sendall(chunk)
        except OSError:
            return
    elif mode == "mid-literal":
        stream.sendall(b"* 1 FETCH (UID 1 BODY[] {1000}\r\n" + b"x" * 100)
        raise ConnectionAbortedError
    elif mode in ("silence", "idle-silence"):
        time.sleep(30)


def serve(mode, stream):
    capabilities = "IMAP4rev1 IDLE" if mode != "no-starttls" else "IMAP4rev1 LOGINDISABLED"
    stream.sendall(b"* OK IMAP4rev1 ready\r\n")
    for line in lines(stream):
        tag, _, command = line.partition(" ")
        say("GOT " + (command or tag))
        verb = command.split(" ")[0].upper()
        if verb == "CAPABILITY":
            stream.sendall(f"* CAPABILITY {capabilities}\r\n{tag} OK done\r\n".encode())
        elif verb == "LOGIN":
            stream.sendall(f"{tag} OK logged in\r\n".encode())
        elif verb == "LOGOUT":
            stream.sendall(f"* BYE\r\n{tag} OK bye\r\n".encode())
            return
        elif verb == "IDLE" and mode == "idle-silence":
            stream.sendall(b"+ idling\r\n")
        elif verb in ("NOOP", "IDLE"):
            misbehave(mode, stream, tag)
        elif verb:
            stream.sendall(f"{tag} BAD unknown\r\n".encode())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    context = None
    if arguments.mode != "no-starttls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
    say(f"PORT {listener.getsockname()[1]}")
    while True:
        connection, _ = listener.accept()
        stream = connection
        try:
            if context:
                stream = context.wrap_socket(connection, server_side=True)
            serve(arguments.mode, stream)
        except (ssl.SSLError, ConnectionError, OSError):
            pass
        finally:
            stream.close()


if __name__ == "__main__":
    sys.exit(main())
