#!/usr/bin/env python3
"""Every benchmark's time and its instruction count, side by side.

Usage: bench/figures.py [BUILD_DIR] [--repetitions N] [--only PATTERN] [--no-count]

For each benchmark of the table below it prints the median time of one unit of
work (a simulation step, a trip, an analysis ...) over N repetitions of the
benchmark (default 5), and the instructions of that unit as callgrind counts
them: the inclusive cost of the unit's function divided by its calls. A time
moves with the machine's load; the instruction count does not, so a regression
shows in it even on a busy machine. The load average is printed first.

A benchmark that cannot run (its input missing) is reported and the script
exits with 1. Needs valgrind (tools/setup.sh installs it) and a build with
Google Benchmark (build/bench/).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# binary, benchmark, the unit's function as callgrind names it (a pattern for
# --toggle-collect), units per benchmark iteration, the unit's name.
TABLE = [
    ("bench_physics_step", "BM_PhysicsStep", "*physicsstep()", 300, "step"),
    ("bench_physics_step", "BM_TrainStep", "vodim::trainstep()", 300, "step"),
    ("bench_physics_step", "BM_AirBrakeStep", "vodim::airbrakestep()", 300, "step"),
    ("bench_headless_trip", "BM_OneHourTrip", "headless::run(*", 1, "trip"),
    ("bench_startup", "BM_StartupToTaskInformation", "headless::run(*", 1, "start-up"),
    ("bench_analysis", "BM_AnalyseTrip/0", "*analyseonce(*", 1, "analysis"),
    ("bench_analysis", "BM_AnalyseTrip/1", "*analyseonce(*", 1, "analysis"),
    ("bench_console", "BM_updateconsole", "vodim::updateconsole()", 1, "update"),
    ("bench_console", "BM_scrolltrack", "vodim::scrolltrack()", 1, "scroll"),
    ("bench_graphs_page", "BM_graphpage/200", "grafen::graphpage(*", 1, "page"),
    ("bench_graphs_page", "BM_graphpage/1000", "grafen::graphpage(*", 1, "page"),
    ("bench_graphs_page", "BM_pagescreen/200", "*pagescreen(*", 1, "screen"),
    ("bench_graphs_page", "BM_pagescreen/1000", "*pagescreen(*", 1, "screen"),
    ("bench_journal_screen", "BM_journal_open", "*openjournal(*", 1, "opening"),
    ("bench_journal_screen", "BM_journal_filter", "*typetrainee(*", 1, "name typed"),
]

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def exact(name):
    # A benchmark with a fixed iteration count is named NAME/iterations:N.
    return "^" + re.escape(name) + "(/iterations:[0-9]+)?$"


def timing(binary, name, repetitions):
    """Median seconds of one iteration and the benchmark's counters, or an error text."""
    out = subprocess.run(
        [binary, "--benchmark_filter=" + exact(name), "--benchmark_format=json",
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true"],
        capture_output=True, text=True)
    if out.returncode != 0 or not out.stdout.strip():
        return None, {}, "exit %d: %s" % (out.returncode, out.stderr.strip()[-300:] or "no output")
    runs = json.loads(out.stdout).get("benchmarks", [])
    for r in runs:
        if r.get("error_occurred"):
            return None, {}, r.get("error_message", "error")
    median = [r for r in runs if r.get("aggregate_name") == "median"] or runs
    if not median:
        return None, {}, "no result"
    r = median[0]
    known = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
             "threads", "aggregate_name", "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit",
             "repetition_index", "error_occurred", "error_message"}
    counters = {k: v for k, v in r.items() if k not in known and isinstance(v, (int, float))}
    return r["real_time"] * SECONDS[r["time_unit"]], counters, None


def calls_and_cost(path, pattern):
    """Calls of the functions matching the pattern and the events collected."""
    rx = re.compile("^" + ".*".join(re.escape(p) for p in pattern.split("*")) + "$")
    names, total, calls = {}, 0, 0
    target = None
    with open(path) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
            m = re.match(r"^c?fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if m:
                if m.group(2) is not None:
                    names[m.group(1)] = m.group(2)
                target = line.startswith("cfn=") and rx.match(names.get(m.group(1), "")) is not None
                continue
            if target and line.startswith("calls="):
                calls += int(line[6:].split()[0])
                target = False
    return calls, total


def instructions(binary, name, unit):
    """Instructions of one call of the unit's function, or an error text."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "callgrind.out")
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--toggle-collect=" + unit,
             binary, "--benchmark_filter=" + exact(name), "--benchmark_min_time=0.01"],
            capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(out):
            return None, "callgrind: exit %d %s" % (run.returncode, run.stderr.strip()[-300:])
        calls, total = calls_and_cost(out, unit)
        if calls == 0:
            return None, "no call of " + unit
        return total / calls, None


def shown(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, unit)
    return "%.3g ns" % (seconds / 1e-9)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--only", default="", help="only the benchmarks whose name holds this text")
    ap.add_argument("--no-count", action="store_true", help="times only, no callgrind")
    a = ap.parse_args()
    bench = os.path.join(os.path.abspath(a.build), "bench")
    with open("/proc/loadavg") as f:
        print("load average %s, %d processors" % (" ".join(f.read().split()[:3]), os.cpu_count()))
    print("%-30s %12s %16s  %s" % ("benchmark", "time", "instructions", "per"))
    failed = False
    for binary, name, unit, per, what in TABLE:
        if a.only not in name:
            continue
        path = os.path.join(bench, binary)
        if not os.path.exists(path):
            print("%-30s missing %s" % (name, path))
            failed = True
            continue
        seconds, counters, error = timing(path, name, a.repetitions)
        if error:
            print("%-30s cannot run: %s" % (name, error))
            failed = True
            continue
        count = ""
        if not a.no_count:
            n, error = instructions(path, name, unit)
            if error:
                print("%-30s %s" % (name, error))
                failed = True
                continue
            count = "{:,.0f}".format(n).replace(",", " ")
        extra = "  ".join("%s=%.4g" % kv for kv in sorted(counters.items()))
        print("%-30s %12s %16s  %s  %s" % (name, shown(seconds / per), count, what, extra))
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
