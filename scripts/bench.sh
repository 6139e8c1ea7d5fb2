#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench), runs every one and prints
# one line per figure: its name, its value, its goal and whether it holds.
# Each benchmark is repeated (KEYLOFT_BENCH_REPETITIONS, 5 unless set) and
# its median real time is used; a ratio compares two of them from one run.
set -euo pipefail
cd "$(dirname "$0")/.."

# The figures, one a line: name | program | benchmark | against | goal.
# With a benchmark to compare against, the figure is the ratio of the two
# medians and the goal its highest value; with "-", the figure is the
# benchmark's own median and the goal a time in ms.
figures='
read and decipher every record / plain read of the file   | store_bench        | ReadAllRecords       | PlainRead           | 2.0
DeleteRecord / copying the file with a flush              | store_bench        | DeleteRecord2        | CopyWithFlush       | 1.3
login until the list is filled and drawn / the store read | account_list_bench | LoginUntilListFilled | StoreReadOfAccounts | 1.6
whole-process start to the login window, 1001 / 0 users   | startup_bench      | StartWith1001Users   | StartWithoutUsers   | 1.2
a key press in the find box among 10,000 accounts         | account_list_bench | FindKeyPress         | -                   | 16
'

bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYLOFT_TESTS=OFF -DKEYLOFT_BENCHMARKS=ON
cmake --build build/bench -j2

# Windows are drawn offscreen, and nothing of the real home folder is used.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

repetitions=${KEYLOFT_BENCH_REPETITIONS:-5}
programs=$(printf '%s\n' "$figures" | awk -F'|' 'NF == 5 { gsub(/ /, "", $2); print $2 }' | sort -u)
for program in $programs; do
  echo "== $program"
  "build/bench/bench/$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$scratch/$program.json" --benchmark_out_format=json
done

echo
echo "== Figures ($repetitions repetitions, load average $(cut -d' ' -f1-3 /proc/loadavg))"
FIGURES=$figures python3 - "$scratch" <<'PY'
import json, os, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}  # to ms
medians = {}
for name in os.listdir(sys.argv[1]):
    if name.endswith(".json"):
        with open(os.path.join(sys.argv[1], name)) as f:
            for run in json.load(f)["benchmarks"]:
                if run.get("aggregate_name") == "median":
                    medians[run["run_name"].split("/")[0]] = run["real_time"] * scale[run["time_unit"]]

missed = 0
for line in os.environ["FIGURES"].strip().splitlines():
    name, _, benchmark, against, goal = (part.strip() for part in line.split("|"))
    goal = float(goal)
    if benchmark not in medians or (against != "-" and against not in medians):
        print(f"{name:58}  did not run                  MISSED")
        missed += 1
        continue
    if against == "-":
        value, shown, wanted = medians[benchmark], f"{medians[benchmark]:8.2f} ms", f"< {goal:g} ms"
        holds = value < goal
    else:
        value = medians[benchmark] / medians[against]
        shown, wanted = f"{value:8.2f}   ", f"<= {goal:.1f}"
        holds = value <= goal
    print(f"{name:58}  {shown}  goal {wanted:9}  {'holds' if holds else 'MISSED'}")
    missed += not holds
sys.exit(1 if missed else 0)
PY
