#!/usr/bin/python3
"""Compiles every source of a build once more, syntax only, with clang and LLVM's standard
library (libc++), the compiler and library of the Mac. GCC's library has things libc++ lacks
(floating-point std::from_chars, for one); this finds them on Linux, before a Mac build does.

Usage: scripts/check-libcxx.py [BUILD_DIR]   (default build/debug; needs compile_commands.json)
Prints each file that fails with its first error and exits 1; exits 0 when all pass.
"""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys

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


def first_error(text):
    for line in text.splitlines():
        if "error:" in line:
            return line.strip()
    lines = text.strip().splitlines()
    return lines[0] if lines else "failed without a message"


def run(entry):
    source = entry["file"]
    if not source.endswith((".cpp", ".cc", ".cxx")):
        return source, None
    result = subprocess.run(check_command(entry), cwd=entry["directory"],
                            capture_output=True, text=True)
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
    unique = list({e["file"]: e for e in entries}.values())
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for source, error in pool.map(run, unique):
            if error is not None:
                failures.append((source, error))
    for source, error in sorted(failures):
        print(f"libc++: {os.path.relpath(source)}: {error}")
    print(f"libc++ syntax check: {len(unique) - len(failures)} of {len(unique)} sources pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
