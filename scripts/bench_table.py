#!/usr/bin/env python3
"""Prints the one table of scripts/bench.sh from the benchmarks' JSON files.

Each row names the benchmark runs it reads; a row whose runs are missing (a benchmark that
does not exist yet, or failed) says "not measured".
"""
import glob
import json
import os
import re
import subprocess
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(folder):
    runs = {}
    context = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        context = context or data.get("context", {})
        medians = {}
        for run in data.get("benchmarks", []):
            if run.get("error_occurred"):
                continue
            if run.get("run_type", "iteration") == "aggregate":
                # Repeated benchmarks: the median of their repetitions stands for them.
                if run.get("aggregate_name") == "median":
                    medians[plain_name(run["run_name"])] = run
                continue
            runs[plain_name(run["name"])] = run
        runs.update(medians)
    return runs, context


def plain_name(name):
    """The name without the parts Google Benchmark adds for options (iterations:3, manual_time)."""
    options = re.compile(r"(iterations|repeats|min_time|threads):.*|manual_time|real_time|process_time")
    return "/".join(part for part in name.split("/") if not options.fullmatch(part))


def find(runs, pattern):
    """The run named exactly `pattern`, else the first whose name matches it as a regex."""
    if pattern in runs:
        return runs[pattern]
    for name in sorted(runs):
        if re.fullmatch(pattern, name):
            return runs[name]
    return None


def ms(run, field="real_time"):
    return run[field] * UNIT_MS[run.get("time_unit", "ns")]


def fmt_ms(value):
    if value is None:
        return None
    if value >= 100:
        return f"{value:.0f} ms"
    if value >= 1:
        return f"{value:.1f} ms"
    return f"{value * 1000:.1f} us"


class Table:
    def __init__(self, runs):
        self.runs = runs
        self.rows = []

    def add(self, what, goal, measure=None, peer=None, ratio=None, met=None):
        if measure is None:
            self.rows.append((what, goal, "not measured", "", "", "-"))
            return
        ratio_text = "" if ratio is None else f"{ratio:.2f}x"
        self.rows.append(
            (what, goal, measure, peer or "", ratio_text, "" if met is None else ("yes" if met else "NO")))

    def time(self, what, goal, name, limit_ms=None, field="real_time"):
        run = find(self.runs, name)
        if run is None:
            self.add(what, goal)
            return
        value = ms(run, field)
        self.add(what, goal, fmt_ms(value), met=None if limit_ms is None else value < limit_ms)

    def counter(self, what, goal, name, counter, fmt, limit=None, below=True):
        run = find(self.runs, name)
        if run is None or counter not in run:
            self.add(what, goal)
            return
        value = run[counter]
        met = None if limit is None else (value < limit if below else value >= limit)
        self.add(what, goal, fmt(value), met=met)

    def ratio(self, what, goal, name, peer_name, limit=None, field="real_time", peer_label=""):
        """Our time against a peer's; without a limit the row only reports."""
        run, peer = find(self.runs, name), find(self.runs, peer_name)
        if run is None or peer is None:
            self.add(what, goal)
            return
        a, b = ms(run, field), ms(peer, field)
        r = a / b if b > 0 else float("inf")
        self.add(what, goal, fmt_ms(a), f"{peer_label}{fmt_ms(b)}", r,
                 None if limit is None else r <= limit)

    def print(self, header):
        titles = ("measure", "goal", "ours", "peer", "ratio", "met")
        widths = [max(len(str(r[i])) for r in self.rows + [titles]) for i in range(6)]
        print()
        for line in header:
            print(line)
        print()
        print("| " + " | ".join(t.ljust(w) for t, w in zip(titles, widths)) + " |")
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for row in self.rows:
            print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")


def main():
    folder = sys.argv[1]
    runs, context = load(folder)
    t = Table(runs)

    t.ratio("manifest read (fromString) vs bare libfyaml event parse", "<= 2x",
            "BM_FromString", "BM_LibfyamlEvents", 2.0, field="cpu_time")
    for count in ("1000", "50"):
        t.ratio(f"scan of {count} bundles vs file-system floor", "<= 3x",
                f"BM_Scan/{count}", f"BM_FileSystemFloor/{count}", 3.0)
    t.time("page build, 1,000 apps, collapsed, to repaint", "< 16 ms", "BM_BuildCollapsed", 16)
    t.time("expand the largest section, to repaint", "< 16 ms", "BM_ExpandLargestSection", 16)
    t.time("filter report to repainted page", "< 16 ms", "BM_FilterToRepaint", 16)
    t.ratio("cold start to first frame vs bare Qt window", "<= 1.5x",
            "BM_ColdStart_Skarvel", "BM_ColdStart_MinimalWindow", 1.5)
    # The floor of any window that shows text: the font database, one font loaded and shaped.
    t.ratio("  bare Qt window with a text field and a label vs bare Qt window", "report",
            "BM_ColdStart_TextWindow", "BM_ColdStart_MinimalWindow")
    t.ratio("  cold start vs that window with text", "report",
            "BM_ColdStart_Skarvel", "BM_ColdStart_TextWindow")
    skarvel = find(runs, "BM_ColdStart_Skarvel")
    bare = find(runs, "BM_ColdStart_MinimalWindow")
    text = find(runs, "BM_ColdStart_TextWindow")

    def peak(run):
        return run["peak_rss_kib"] / 1024 if run and "peak_rss_kib" in run else None

    if peak(skarvel) and peak(bare):
        r = peak(skarvel) / peak(bare)
        t.add("cold start peak memory vs bare Qt window", "<= 1.5x", f"{peak(skarvel):.1f} MiB",
              f"{peak(bare):.1f} MiB", r, r <= 1.5)
    else:
        t.add("cold start peak memory vs bare Qt window", "<= 1.5x")
    if peak(text) and peak(bare):
        t.add("  peak memory of the window with text vs bare Qt window", "report",
              f"{peak(text):.1f} MiB", f"{peak(bare):.1f} MiB", peak(text) / peak(bare))
    t.ratio("cold start with 1,000 apps listed vs bare Qt window", "report",
            "BM_ColdStart_Skarvel_1000Applications", "BM_ColdStart_MinimalWindow")
    t.time("200 version checks: time to the last answer", "report", "BM_TwoHundredChecks.*")
    t.counter("200 version checks: longest UI stall", "< 16 ms", "BM_TwoHundredChecks.*",
              "longest_stall_ms", lambda v: f"{v:.1f} ms", 16)
    t.time("background check of 1,000 applications: time to the last answer", "report",
           "BM_ThousandInTheBackground.*")
    t.counter("background check of 1,000 applications: longest UI stall",
              "no longer than 200 checks' (< 16 ms)", "BM_ThousandInTheBackground.*",
              "longest_stall_ms", lambda v: f"{v:.1f} ms", 16)
    t.time("window checking its 1,000 applications again: time to the last answer", "report",
           "BM_WindowChecksThousand.*")
    t.counter("window checking its 1,000 applications again: longest UI stall",
              "no longer than 200 checks' (< 16 ms)", "BM_WindowChecksThousand.*",
              "longest_stall_ms", lambda v: f"{v:.1f} ms", 16)
    t.counter("refresh of 1,000 bundles: longest UI stall", "< 16 ms", r".*Refresh.*",
              "longest_stall_ms", lambda v: f"{v:.1f} ms", 16)
    t.counter("overlay opening: longest frame", "< 16 ms", "BM_OpeningFrames", "max_frame_ms",
              lambda v: f"{v:.1f} ms", 16)
    t.counter("  the first: the request to open, up to its first paint", "report",
              "BM_OpeningFrames", "max_first_frame_ms", lambda v: f"{v:.1f} ms")
    t.counter("  the longest animation frame after it", "report", "BM_OpeningFrames",
              "max_later_frame_ms", lambda v: f"{v:.1f} ms")
    t.counter("  mean frame", "report", "BM_OpeningFrames", "mean_frame_ms",
              lambda v: f"{v:.1f} ms")
    t.time("capture() 1000 x 800 at ratio 3 (3000 x 2400 PNG)", "< 150 ms", "BM_Capture", 150)
    t.time("  of which rendering the area at 3x", "report", "BM_CaptureRenderOnly")
    t.time("stroke latency, pointer move to repainted view", "report", "BM_StrokeLatency")
    t.ratio("200 MB download: time vs curl -o", "<= 1.25x (throughput >= 0.8)",
            "BM_Download200MB", "BM_Download200MB_Curl", 1.25, peer_label="curl ")
    t.ratio("200 MB download: time vs curl -o + sha256sum + sync", "report",
            "BM_Download200MB", r"BM_Download200MB_Curl.*(Sha|Sync|sha|sync).*")
    t.counter("200 MB download: peak memory above idle", "<= 32 MiB", "BM_Download200MB",
              "peak_above_idle_mib", lambda v: f"{v:.1f} MiB", 32)
    t.counter("idle, 20 blinking offers shown: CPU of one core", "<= 1 %",
              "BM_Idle_20Offers_Shown", "cpu_percent", lambda v: f"{v:.2f} %", 1.0)
    for state in ("Minimised", "Hidden"):
        run = find(runs, f"BM_Idle_20Offers_{state}")
        what = f"idle, 20 offers, window {state.lower()}: CPU / ticks"
        if run is None:
            t.add(what, "0 ticks")
        else:
            t.add(what, "0 ticks", f"{run['cpu_percent']:.3f} % / {run['ticks_per_s']:.0f} ticks/s",
                  met=run["ticks_per_s"] == 0)

    cores = os.cpu_count()
    try:
        load_avg = open("/proc/loadavg").read().split()[:3]
    except OSError:
        load_avg = ["?"]
    header = [
        "Benchmark table. Our code: release build (CMAKE_BUILD_TYPE=Release, preset 'bench').",
        f"Google Benchmark reports library_build_type={context.get('library_build_type', '?')}: "
        "that is Debian's libbenchmark itself, not the code measured.",
        f"Machine: {cores} cores, load average {' '.join(load_avg)} at the end; offscreen Qt. "
        "Times are per iteration (real time, the manifest row CPU time). The manifest, scan and "
        "cold-start rows: medians of 5 repetitions of each side, interleaved in random order.",
    ]
    t.print(header)


if __name__ == "__main__":
    main()
