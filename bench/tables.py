#!/usr/bin/env python3
"""Writes the figures of a bench/run.sh run into bench/README.md.

    bench/tables.py README RESULTS_DIR MACHINE DATE COMMAND

RESULTS_DIR holds Google Benchmark JSON files, one per program (bench_core.json, ...) and
any more of a program named after it (bench_game-window.json). Every
block of the README between "<!-- figures:NAME -->" and "<!-- /figures:NAME -->" is
replaced: NAME "run" by the machine, date and command; "goals" by bench/goals.json checked
against the run; any other NAME by the table of the program of that name. Rows the run
did not make (a filtered run, a program left out) stay, marked as from an earlier run.
"""

import json
import re
import sys
from pathlib import Path


def fmt(v):
    if isinstance(v, str):
        return v
    a = abs(v)
    if float(v).is_integer():
        return f"{int(v):,}"
    if a >= 1000:
        return f"{v:,.0f}"
    if a >= 100:
        return f"{v:.0f}"
    if a >= 10:
        return f"{v:.1f}"
    if a >= 1:
        return f"{v:.2f}"
    return f"{v:.3g}"


SKIP = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
        "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
        "time_unit", "aggregate_name", "aggregate_unit", "error_occurred", "error_message",
        "label"}


def clean(name):
    """The benchmark's name and arguments, without how it was run."""
    return re.sub(r"/(iterations|repeats|min_time):[^/]*|/(manual_time|real_time)", "", name)


def rows(results):
    """One row per benchmark: its median over the repetitions, or its single run."""
    by_name = {}
    for b in results.get("benchmarks", []):
        name = clean(b.get("run_name", b["name"]))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                by_name[name] = b
        elif not b.get("error_occurred") or name not in by_name:
            by_name[name] = b  # a later run of the same name (the window's) wins
    return by_name


EARLIER = " (earlier run)"


def program_table(results, old):
    """The run's rows; rows of the old table the run did not make (a filtered run) stay,
    marked as from an earlier run."""
    out = ["| benchmark | time | CPU | counters |", "|---|---|---|---|"]
    fresh = rows(results)
    for line in old.splitlines():
        m = re.match(r"\| `([^`]+)` \|", line)
        if m and m.group(1) not in fresh:
            out.append(line if line.endswith(EARLIER + " |") else line[:-2] + EARLIER + " |")
    for name, b in fresh.items():
        if b.get("error_occurred"):
            out.append(f"| `{name}` | skipped: {b.get('error_message', '')} | | |")
            continue
        unit = b.get("time_unit", "ns")
        counters = ", ".join(f"{k} {fmt(v)}" for k, v in b.items()
                             if k not in SKIP and isinstance(v, (int, float)))
        label = b.get("label")
        if label:
            counters = (counters + "; " if counters else "") + label
        unit = "µs" if unit == "us" else unit
        out.append(f"| `{name}` | {fmt(b['real_time'])} {unit} | {fmt(b['cpu_time'])} {unit} "
                   f"| {counters} |")
    return "\n".join(out)


def goals_table(goals, runs):
    out = ["| figure | benchmark | counter | result | goal | |", "|---|---|---|---|---|---|"]
    for g in goals:
        b = rows(runs.get(g["program"], {})).get(g["benchmark"])
        value = None if b is None or b.get("error_occurred") else b.get(g["counter"])
        goal = f"{g['op']} {fmt(g['value'])}"
        if value is None:
            verdict, shown = "not run", ""
        else:
            met = value <= g["value"] if g["op"] == "≤" else value >= g["value"]
            verdict, shown = ("met" if met else "missed"), fmt(value)
        out.append(f"| {g['figure']} | `{g['program']}` `{g['benchmark']}` | {g['counter']} "
                   f"| {shown} | {goal} | {verdict} |")
    return "\n".join(out)


def main():
    readme, results_dir, machine, date, command = sys.argv[1:6]
    results_dir = Path(results_dir)
    # "bench_game-window.json" adds its rows to bench_game's, after them.
    runs = {}
    for p in sorted(results_dir.glob("*.json"), key=lambda p: ("-" in p.stem, p.stem)):
        try:
            found = json.loads(p.read_text()).get("benchmarks", [])
        except json.JSONDecodeError:
            continue  # a program the filter left without a benchmark writes no JSON
        run = runs.setdefault(p.stem.split("-")[0], {"benchmarks": []})
        run["benchmarks"] += found
    goals = json.loads((Path(__file__).parent / "goals.json").read_text())
    text = Path(readme).read_text()

    def block(m):
        name, old = m.group(1), m.group(2)
        if name == "run":
            body = f"Machine: {machine}. Date: {date}. Command: `{command}`."
        elif name == "goals":
            body = goals_table(goals, runs)
        elif name in runs:
            body = program_table(runs[name], old)
        else:
            body = program_table({}, old)
        return f"<!-- figures:{name} -->\n{body}\n<!-- /figures:{name} -->"

    text = re.sub(r"<!-- figures:([\w-]+) -->\n(.*?)<!-- /figures:\1 -->", block, text,
                  flags=re.S)
    Path(readme).write_text(text)


if __name__ == "__main__":
    main()
