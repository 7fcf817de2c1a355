#!/usr/bin/env python3
"""Whether clang accepts what the fuzzing build compiles with it: every engine
source and every fuzz target, parsed with -fsyntax-only (no code is made).

The everyday build uses the default compiler; only the fuzzing build uses
clang, which refuses some things GCC takes. This check runs in the everyday
test suite at a fraction of the fuzzing build's cost, so that a clang-only
error is seen the day it is written.

Usage: clang_syntax_check.py CLANG++ COMPILE_COMMANDS.json SOURCE_DIR [JOBS]

Each engine library's sources are read through the build's own grouping of
them (its unity files) with the flags the build gives them; sources that
include qpdf's headers are read on their own as C++17, as the fuzzing build
compiles them. The fuzz targets are read with the include folders and
definitions of all the engine's sources.
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

UNITY_INCLUDE = re.compile(r'^#include "([^"]+\.cpp)"', re.M)
QPDF_INCLUDE = re.compile(r'^#include <qpdf/', re.M)


def reads_qpdf(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return QPDF_INCLUDE.search(source.read()) is not None


def flags_of(entry, temporary):
    """The entry's include folders, definitions and language standard; its
    precompiled header given as a plain header (clang cannot read GCC's;
    shared_headers below makes clang's own of it)."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept = []
    standard = "-std=c++20"
    at = 1
    while at < len(words):
        word = words[at]
        if word in ("-I", "-isystem", "-D"):
            kept += [word, words[at + 1]]
            at += 2
            continue
        if word == "-include":
            header = words[at + 1]
            copy = os.path.join(temporary, "pch-%d.hxx" % (abs(hash(header))))
            if not os.path.exists(copy):
                with open(header, encoding="utf-8") as given, open(copy, "w") as made:
                    made.write(given.read())
            kept += ["-include", copy]
            at += 2
            continue
        if word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            at += 2
            continue
        if word.startswith(("-I", "-D", "-isystem")) or word == "-pthread":
            kept.append(word)
        elif word.startswith("-std="):
            standard = word
        at += 1
    return kept, standard


def engine_checks(commands, source_dir, temporary):
    """(name, arguments) of each clang run over the engine's sources."""
    source_folder = os.path.join(source_dir, "src") + os.sep
    checks = []
    all_flags = []
    for entry in commands:
        path = entry["file"]
        if not os.path.isabs(path):
            path = os.path.join(entry["directory"], path)
        unity = "/Unity/unity_" in path
        if unity:
            with open(path, encoding="utf-8") as grouped:
                sources = UNITY_INCLUDE.findall(grouped.read())
            if not sources or not sources[0].startswith(source_folder):
                continue
        elif path.startswith(source_folder) and path.endswith(".cpp"):
            sources = [path]
        else:
            continue
        flags, standard = flags_of(entry, temporary)
        all_flags.append(flags)
        together = [s for s in sources if not reads_qpdf(s)]
        for alone in (s for s in sources if reads_qpdf(s)):
            plain = [f for i, f in enumerate(flags)
                     if f != "-include" and (i == 0 or flags[i - 1] != "-include")]
            checks.append((os.path.relpath(alone, source_dir), plain + ["-std=c++17", alone]))
        if not together:
            continue
        if len(together) == 1:
            checks.append((os.path.relpath(together[0], source_dir),
                           flags + [standard, together[0]]))
            continue
        group = os.path.join(temporary, "group-%d.cpp" % len(checks))
        with open(group, "w") as made:
            made.write("".join('#include "%s"\n' % s for s in together))
        checks.append((os.path.relpath(path, entry["directory"]), flags + [standard, group]))
    return checks, all_flags


def shared_headers(clang, checks, temporary):
    """The checks with their forced header read from a precompiled header of
    clang's own, made once for all the checks that include the same text:
    the standard and JSON headers every engine unit starts with took a third
    of each unit's reading. Made with only the definitions all those checks
    share and no include folders (the headers are the system's); clang takes
    each check's further definitions on top. A check stays as it was when its
    header cannot be made."""
    users = {}
    for index, (_, arguments) in enumerate(checks):
        if "-include" in arguments:
            header = arguments[arguments.index("-include") + 1]
            with open(header, encoding="utf-8") as given:
                users.setdefault(given.read(), []).append(index)
    made = list(checks)
    for number, indices in enumerate(users.values()):
        definitions = None
        standards = set()
        for index in indices:
            arguments = checks[index][1]
            own = {"-D" + arguments[at + 1] for at, word in enumerate(arguments[:-1]) if word == "-D"}
            own |= {word for word in arguments if word.startswith("-D") and word != "-D"}
            definitions = own if definitions is None else definitions & own
            standards |= {word for word in arguments if word.startswith("-std=")}
        if len(standards) != 1:
            continue
        header = checks[indices[0]][1][checks[indices[0]][1].index("-include") + 1]
        pch = os.path.join(temporary, "shared-%d.pch" % number)
        done = subprocess.run([clang, "-x", "c++-header", "-w", "-pthread", standards.pop()] +
                              sorted(definitions) + [header, "-o", pch],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            continue
        for index in indices:
            name, arguments = checks[index]
            at = arguments.index("-include")
            made[index] = (name, arguments[:at] + ["-include-pch", pch] + arguments[at + 2:],
                           arguments)
    return made


def fuzz_checks(source_dir, all_flags):
    """(name, arguments) of each clang run over the fuzz targets and their
    support: the include folders and definitions of every engine source."""
    merged = []
    for flags in all_flags:
        at = 0
        while at < len(flags):
            if flags[at] in ("-I", "-isystem", "-D", "-include"):
                piece = tuple(flags[at:at + 2])
                at += 2
            else:
                piece = (flags[at],)
                at += 1
            if piece[0] != "-include" and piece not in merged:
                merged.append(piece)
    flags = [word for piece in merged for word in piece]
    flags += ["-I", os.path.join(source_dir, "src"), "-I", os.path.join(source_dir, "tests")]
    checks = []
    for root, _, files in os.walk(os.path.join(source_dir, "tests", "fuzz")):
        for name in sorted(files):
            if name.endswith(".cpp"):
                path = os.path.join(root, name)
                checks.append((os.path.relpath(path, source_dir), flags + ["-std=c++20", path]))
    return checks


def main():
    clang, commands_file, source_dir = sys.argv[1:4]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    source_dir = os.path.realpath(source_dir)
    with open(commands_file, encoding="utf-8") as given:
        commands = json.load(given)
    with tempfile.TemporaryDirectory(prefix="rz-clang-syntax-") as temporary:
        checks, all_flags = engine_checks(commands, source_dir, temporary)
        checks = shared_headers(clang, checks, temporary)
        checks += fuzz_checks(source_dir, all_flags)

        def run(check):
            name, arguments = check[:2]
            started = time.monotonic()

            def read(given):
                return subprocess.run([clang, "-fsyntax-only", "-w", "-ferror-limit=5"] + given,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            done = read(arguments)
            if done.returncode != 0 and len(check) > 2:
                # Read again with the plain header, so that what is refused
                # is the source and not the shared header's making.
                done = read(check[2])
            if os.environ.get("RZ_CLANG_SYNTAX_TIMES"):
                print("%6.1f s %s" % (time.monotonic() - started, name), file=sys.stderr)
            return name, done.returncode, done.stdout

        failed = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for name, status, output in pool.map(run, checks):
                if status != 0:
                    failed += 1
                    print("clang refuses %s:\n%s" % (name, output))
        print("%d of %d translation units read by clang without error" %
              (len(checks) - failed, len(checks)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
