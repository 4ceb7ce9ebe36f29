#!/usr/bin/env python3
"""Writes the performance table from the JSON the benchmark programs left in a folder.

usage: bench_table.py <folder with bench_*.json> <table.md>

Each row is one figure the game is held to, with its goal beside it; a figure whose program did not
run (or skipped, as bench_window does without a display) reads "not measured".
"""
import json
import sys
from pathlib import Path


SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(folder):
    runs, context = {}, {}
    for path in sorted(Path(folder).glob("bench_*.json")):
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError) as error:
            print(f"bench: {path} unreadable ({error}), its figures are left out", file=sys.stderr)
            continue
        context = context or data.get("context", {})
        for run in data.get("benchmarks", []):
            if not run.get("error_occurred"):
                runs[run["name"]] = run
    return runs, context


def figure(runs, name, key, fmt, unit=None, scale=1.0):
    """One figure of one run, times `scale`; times are turned into `unit` from the run's own."""
    run = runs.get(name)
    if run is None or key not in run:
        return None
    value = run[key] * scale
    if unit:
        value *= SECONDS[run.get("time_unit", "ns")] / SECONDS[unit]
    return fmt.format(value)


def draw_calls(run):
    """The window's draw calls as the scene's and the interface's."""
    if run is None or "drawCalls" not in run or "hudDrawCalls" not in run:
        return None
    return f"{run['drawCalls'] - run['hudDrawCalls']:.0f} + {run['hudDrawCalls']:.0f}"


def row(what, parts, goal):
    shown = [p if p is not None else "not measured" for p in parts]
    return f"| {what} | {' / '.join(shown)} | {goal} |"


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs, context = load(sys.argv[1])
    window = "BM_GameSceneInWindow/{}/process_time/real_time"
    game = "BM_GameFrame/{}/{}/iterations:3/manual_time"
    rows = [
        row("draw calls per frame in the window, scene + HUD, 0 / 24 / 60 / 200 / 400 balls",
            [draw_calls(runs.get(window.format(n))) for n in (0, 24, 60, 200, 400)],
            "≤ 8 at 400 balls (the HUD's ≤ 4 on top)"),
        row("window frame under Xvfb, 0 / 24 / 60 / 200 / 400 balls (ms)",
            [figure(runs, window.format(n), "real_time", "{:.1f}", "ms") for n in (0, 24, 60, 200, 400)],
            "≤ 16.7 at 200 balls"),
        row("CPU a window frame takes, llvmpipe's threads included, 0 / 200 / 400 balls (ms)",
            [figure(runs, window.format(n), "cpu_time", "{:.1f}", "ms") for n in (0, 200, 400)],
            "—"),
        row("windowed peak memory over 600 frames of play, 200 balls: resident / of it the process's own "
            "(heap, GL, driver buffers) (MB)",
            [figure(runs, "BM_WindowPeakMemory/iterations:1", key, "{:.0f}") for key in ("peak_mb", "peak_anon_mb")],
            "≤ 80 MB of the process's own"),
        row("headless game frame ÷ bare Bullet step, 200 balls, falling / resting",
            [figure(runs, game.format(kind, 200), "ratio", "{:.2f}×") for kind in ("Falling", "Resting")],
            "≤ 1.5× both"),
        row("the same in CPU, the frame worker's thread included, falling / resting",
            [figure(runs, game.format(kind, 200), "cpu_ratio", "{:.2f}×") for kind in ("Falling", "Resting")],
            "—"),
        row("headless game frame, 200 balls, falling / resting (ms)",
            [figure(runs, game.format(kind, 200), "frame_ms", "{:.2f}") for kind in ("Falling", "Resting")],
            "—"),
        row("one frame drawn by the headless rasteriser, 0 / 200 balls (ms)",
            [figure(runs, f"BM_HeadlessRasterFrame/{n}", "real_time", "{:.0f}", "ms") for n in (0, 200)],
            "—"),
        row("rubber effects awake in a resting pile of 200 after 10 s (springs awake)",
            [figure(runs, game.format("Resting", 200), "rubber_awake", "{:.0f}"),
             figure(runs, game.format("Resting", 200), "springs_awake", "{:.0f}")],
            "none once the pile rests"),
        row("200 rubber balls, every effect awake / asleep / no effect (µs per frame)",
            [figure(runs, name, "real_time", "{:.0f}", "us") for name in ("BM_RubberAwake", "BM_RubberAsleep", "BM_NoRubber")],
            "asleep close to no effect"),
        row("rubber share of a headless frame, 200 balls falling / 300-drop autoplay (%)",
            [figure(runs, name, "rubber_share", "{:.0f}", scale=100)
             for name in ("BM_RubberShareFalling/iterations:3/manual_time",
                          "BM_RubberShareAutoplay/iterations:1/manual_time")],
            "≤ 15 %"),
        row("its springs' step on the frame worker, beside those frames, falling / autoplay (% of their time)",
            [figure(runs, name, "worker_share", "{:.0f}", scale=100)
             for name in ("BM_RubberShareFalling/iterations:3/manual_time",
                          "BM_RubberShareAutoplay/iterations:1/manual_time")],
            "—"),
        row("a ball skin with its picture: by resource path / from its bundles at once / over frames (ms)",
            [figure(runs, name, "real_time", "{:.2f}", "ms")
             for name in ("BM_SkinByResourcePath", "BM_SkinBundleSync", "BM_SkinBundleAsync")],
            "bundles no slower than the loose files"),
        row("number label of a new value, \"8\" / \"1024\" / \"512k\" (ms)",
            [figure(runs, f"BM_NumberLabel/{n}", "real_time", "{:.2f}", "ms") for n in (0, 1, 2)],
            "≤ 1 ms"),
        row("frame that first shows a new value after a merge, headless, 8 / 1024 / 524k (ms)",
            [figure(runs, f"BM_MergeFrameHeadless/{n}/iterations:3/manual_time", "real_time", "{:.2f}", "ms")
             for n in (0, 1, 2)],
            "≤ 16.7"),
        row("the same in a window under Xvfb (ms)",
            [figure(runs, f"BM_MergeFrameInWindow/{n}/iterations:3/manual_time", "real_time", "{:.1f}", "ms")
             for n in (0, 1, 2)],
            "≤ 16.7"),
        row("longest window frame from the start to half a second after that merge (ms)",
            [figure(runs, f"BM_MergeFrameInWindow/{n}/iterations:3/manual_time", "worst_frame_ms", "{:.1f}")
             for n in (0, 1, 2)],
            "≤ 16.7"),
        row("looks those frames drew for the first time, each a build of its shading by the driver",
            [figure(runs, f"BM_MergeFrameInWindow/{n}/iterations:3/manual_time", "new_looks", "{:.0f}")
             for n in (0, 1, 2)],
            "—"),
        row("heap a ball holds, 0.6 s after its drop / settled after 10 s (KB)",
            [figure(runs, f"BM_MemoryPerBall/100/{frames}/iterations:1", "bytes_per_ball", "{:.1f}", scale=1 / 1024)
             for frames in (30, 500)],
            "≤ 10 KB"),
        row("start-up to the first frame, headless, in process (ms)",
            [figure(runs, "BM_StartUp/iterations:5/manual_time", "real_time", "{:.1f}", "ms")],
            "≤ 25 ms"),
        row("engine frame over 200 / 800 idle objects (µs)",
            [figure(runs, f"BM_FrameWithObjects/{n}", "real_time", "{:.1f}", "us") for n in (100, 400)],
            "—"),
    ]
    host = context.get("host_name", "this machine")
    lines = [
        "# Performance",
        "",
        f"Written by `make bench` (release build) on {host}, {context.get('num_cpus', '?')} CPUs, "
        f"{context.get('date', '')}. Each figure is one run of its program, so a busy machine shows in "
        "it; ratios are taken within one run and hold better.",
        "",
        "| what | measured | goal |",
        "|---|---|---|",
        *rows,
        "",
    ]
    Path(sys.argv[2]).write_text("\n".join(lines))
    print(f"bench: the table is in {sys.argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
