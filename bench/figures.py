#!/usr/bin/env python3
"""Runs the loading and data page benchmarks and prints each figure beside the
sqlite3 shell's figure of the same size from the same run. Rows with a processor
time ran the shell and ours in turns, round by round; their ratios are the medians
of the rounds' ratios, which a shared, busy machine disturbs least.

Usage: bench/figures.py BUILD_DIR [SIZES]   (SIZES like "10000,100000,1000000")
Databases are kept in $BREVANE_BENCH_DIR when that is set.
"""
import json
import os
import subprocess
import sys


def run(program, sizes):
    env = dict(os.environ, BREVANE_BENCH_SIZES=sizes)
    out = subprocess.run([program, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def milliseconds(row):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[row["time_unit"]]
    return row["real_time"] * scale


def report(rows):
    table = {}
    for row in rows:
        parts = row["name"].split("/")
        name, size = parts[0], int(parts[1])
        if name == "peak_memory":
            name += {"0": "_datapage", "1": "_armyno", "2": "_datapage_reopened",
                     "3": "_armyno_again"}[parts[2]]
            table.setdefault(size, {})[name] = ("MB", row.get("peak_MB", 0.0))
        elif "ratio" in row:
            table.setdefault(size, {})[name] = ("paired", (milliseconds(row), row["shell_ms"],
                                                           row["ratio"], row["cpu_ratio"]))
        else:
            table.setdefault(size, {})[name] = ("ms", milliseconds(row))

    yardsticks = {"cli_list": "shell_list"}
    absolute = ("page_change", "filter_change")
    for size in sorted(table):
        figures = table[size]
        for name, (unit, value) in sorted(figures.items()):
            if unit == "paired":
                ours, shell, ratio, cpu = value
                print(f"{name:32} {size:>9} {ours:>9.1f}ms {shell:>9.1f}ms {ratio:>6.2f}x"
                      f"  (processor time {cpu:.2f}x)")
                continue
            shell = figures.get(yardsticks.get(name, "shell_select"), (None, None))[1]
            if name.startswith("shell_") or unit == "MB" or shell is None or name in absolute:
                print(f"{name:32} {size:>9} {value:>9.1f}{unit}")
            else:
                print(f"{name:32} {size:>9} {value:>9.1f}ms {shell:>9.1f}ms {value / shell:>6.2f}x")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    sizes = sys.argv[2] if len(sys.argv) > 2 else "10000,100000"
    print(f"{'figure':32} {'size':>9} {'ours':>11} {'sqlite3':>11} {'ratio':>7}")
    for program in ("bench_loading", "bench_datapage"):
        report(run(os.path.join(build, "bench", program), sizes))


if __name__ == "__main__":
    main()
