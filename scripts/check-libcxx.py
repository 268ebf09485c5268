#!/usr/bin/python3
"""Compiles every source of a build once more, syntax only, with clang and LLVM's standard
library (libc++), the compiler and library of the Mac. GCC's library has things libc++ lacks
(floating-point std::from_chars, for one); this finds them on Linux, before a Mac build does.

Most of a source's check goes into parsing Qt's core headers, so they are parsed once into a
precompiled header, and every source that reaches Qt, itself or through the project's headers
(or is moc's output), starts from it. A source without Qt gets no precompiled header: a
standard header it forgot to include must not be supplied by Qt's. A source that fails with
the precompiled header is checked again without it, and only that result counts.

A library built in batches (a unity build) is checked source by source all the same, with
the batch's options, so that a missing include cannot hide behind a neighbour in the batch.

Usage: scripts/check-libcxx.py [BUILD_DIR]   (default build/debug; needs compile_commands.json)
Prints each file that fails with its first error and exits 1; exits 0 when all pass.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

CLANG = os.environ.get("SKARVEL_LIBCXX_CLANG", "clang++-16")


def check_command(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = [CLANG, "-stdlib=libc++", "-fsyntax-only", "-w"]
    skip_next = False
    for arg in args[1:]:
        if skip_next:
            skip_next = False
            continue
        if arg == "-o":
            skip_next = True
            continue
        # Sanitizers and GCC's own options say nothing about the library.
        if arg.startswith(("-fsanitize", "-fno-sanitize", "-o")) or arg == "-c":
            continue
        out.append(arg)
    return out


PRECOMPILED = ("QtCore/QObject", "QtCore/QString", "QtCore/QList")
INCLUDES_QT = re.compile(r"^\s*#\s*include\s*<Q", re.MULTILINE)
# Options followed by a separate value that belongs to them.
WITH_VALUE = ("-I", "-isystem", "-iquote", "-include", "-D", "-U")


def split_command(command):
    """The compiler, the source, the options that only add search paths or macros, and the
    rest, which a precompiled header must have been made with."""
    paths, macros, rest = [], [], []
    source = command[-1]
    i = 1
    while i < len(command) - 1:
        arg = command[i]
        value = [command[i + 1]] if arg in WITH_VALUE else []
        if arg.startswith(("-I", "-isystem", "-iquote")):
            paths.append(tuple([arg] + value))
        elif arg.startswith(("-D", "-U")):
            macros.append(" ".join([arg] + value))
        else:
            rest += [arg] + value
        i += 1 + len(value)
    return command[0], source, paths, macros, tuple(rest)


QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
UNITY_PART = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


def reaches_qt(path, include_dirs, seen, cache):
    """Whether the file includes a Qt header, itself or through the quoted (project) headers
    it includes."""
    if path in cache:
        return cache[path]
    if path in seen:
        return False
    seen.add(path)
    text = read_text(path)
    found = False
    if text is not None:
        found = INCLUDES_QT.search(text) is not None
        for name in QUOTED_INCLUDE.findall(text) if not found else []:
            for folder in [os.path.dirname(path), *include_dirs]:
                candidate = os.path.normpath(os.path.join(folder, name))
                if os.path.isfile(candidate):
                    found = reaches_qt(candidate, include_dirs, seen, cache)
                    break
            if found:
                break
    cache[path] = found
    return found


def includes_qt(entry, cache):
    source = os.path.join(entry["directory"], entry["file"])
    # moc's output includes only the headers it was made from, and those include Qt.
    if "_autogen" in entry["file"]:
        text = read_text(source)
        return text is not None and "#include" in text
    include_dirs = [path[-1][2:] if len(path) == 1 else path[-1]
                    for path in split_command(check_command(entry))[2]
                    if path[0].startswith(("-I", "-iquote"))]
    return reaches_qt(source, include_dirs, set(), cache)


def without_batches(entries):
    """The entries with each batch of a unity build replaced by one entry per source in it,
    compiled with the batch's options."""
    result = []
    for entry in entries:
        batch = entry["file"]
        if os.sep + "Unity" + os.sep not in batch or not batch.endswith(".cxx"):
            result.append(entry)
            continue
        text = read_text(os.path.join(entry["directory"], batch)) or ""
        args = entry.get("arguments") or shlex.split(entry["command"])
        for source in UNITY_PART.findall(text):
            result.append({"directory": entry["directory"], "file": source,
                           "arguments": [source if a == batch else a for a in args]})
    return result


def make_precompiled(entries, folder):
    """One precompiled header per set of options among the sources that include Qt: made
    with the macros all of them define and the search paths of any of them. Returns
    {options: header file}; a header that does not build is left out."""
    groups = {}
    for entry in entries:
        compiler, _, paths, macros, rest = split_command(check_command(entry))
        group = groups.setdefault(rest, {"compiler": compiler, "paths": [], "macros": None,
                                         "directory": entry["directory"]})
        group["paths"] += [p for p in paths if p not in group["paths"]]
        group["macros"] = set(macros) if group["macros"] is None else group["macros"] & set(macros)
    header = os.path.join(folder, "qt-core.h")
    with open(header, "w", encoding="utf-8") as f:
        f.writelines(f"#include <{name}>\n" for name in PRECOMPILED)

    def build(item):
        index, (rest, group) = item
        output = os.path.join(folder, f"qt-core-{index}.pch")
        macros = [part for m in sorted(group["macros"]) for part in m.split(" ", 1)]
        options = [o for o in rest if o != "-fsyntax-only"]
        paths = [part for path in group["paths"] for part in path]
        command = [group["compiler"], *options, *paths, *macros, "-x", "c++-header", header,
                   "-o", output]
        result = subprocess.run(command, cwd=group["directory"], capture_output=True)
        return rest, output if result.returncode == 0 else None

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        built = pool.map(build, enumerate(groups.items()))
        return {rest: output for rest, output in built if output is not None}


def first_error(text):
    for line in text.splitlines():
        if "error:" in line:
            return line.strip()
    lines = text.strip().splitlines()
    return lines[0] if lines else "failed without a message"


def run(entry, precompiled):
    source = entry["file"]
    command = check_command(entry)
    header = precompiled.get(split_command(command)[4])
    if header is not None:
        with_header = [command[0], "-include-pch", header, *command[1:]]
        result = subprocess.run(with_header, cwd=entry["directory"], capture_output=True)
        if result.returncode == 0:
            return source, None
    result = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    return source, None if result.returncode == 0 else first_error(result.stderr)


def main():
    build_dir = sys.argv[1] if len(sys.argv) > 1 else "build/debug"
    database = os.path.join(build_dir, "compile_commands.json")
    if shutil.which(CLANG) is None:
        print(f"check-libcxx: {CLANG} not found (scripts/install-deps.sh installs it)",
              file=sys.stderr)
        return 1
    if not os.path.isfile(database):
        print(f"check-libcxx: no {database}: configure the build first", file=sys.stderr)
        return 1
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    # One entry per source: the same file built for two targets compiles the same way.
    unique = [e for e in {e["file"]: e for e in without_batches(entries)}.values()
              if e["file"].endswith((".cpp", ".cc", ".cxx"))]
    cache = {}
    with_qt = [e for e in unique if includes_qt(e, cache)]
    qt_sources = {e["file"] for e in with_qt}
    failures = []
    with tempfile.TemporaryDirectory(prefix="check-libcxx-") as folder:
        precompiled = make_precompiled(with_qt, folder)
        checked = [(e, precompiled if e["file"] in qt_sources else {}) for e in unique]
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for source, error in pool.map(lambda item: run(*item), checked):
                if error is not None:
                    failures.append((source, error))
    for source, error in sorted(failures):
        print(f"libc++: {os.path.relpath(source)}: {error}")
    print(f"libc++ syntax check: {len(unique) - len(failures)} of {len(unique)} sources pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
