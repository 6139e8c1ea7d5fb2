#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench), runs every one and prints
# one line per figure: its name, its value, its goal, the 1-minute load it
# was measured under and whether it holds. Each benchmark is repeated
# (KEYLOFT_BENCH_REPETITIONS, at least 5) and its median is used.
#
# A figure measured under a load above 1.0 says nothing about the code: the
# script first waits (up to KEYLOFT_BENCH_QUIET_WAIT seconds, 120 unless set)
# for the load to fall and runs the program again; a figure still measured
# under such a load is "not judged".
set -euo pipefail
cd "$(dirname "$0")/.."

# The figures, one a line: name | program | value | goal.
# A value is one benchmark's median, the ratio "A / B" or the difference
# "A - B" of two. A benchmark is named by its run name, with ".counter" for
# one of its counters in place of its time (ms), and with "@max" for the
# highest of the repetitions in place of the median. A goal is "<" or "<="
# with a number or a benchmark, then the unit; "-" shows the value alone.
figures=$(
  cat <<'FIGURES'
first login until the list is drawn, 10,000 accounts   | first_login_bench  | FirstLogin/10000                      | < 100 ms
first login until the list is drawn, 100,000 accounts  | first_login_bench  | FirstLogin/100000                     | < 1000 ms
peak memory of that login / the user file              | first_login_bench  | FirstLogin/100000.peak_mb             | < FirstLogin/100000.file_mb MB
login(10,000) - login(0) / first read by the store     | first_login_bench  | FirstLogin/10000 - FirstLogin/0       | <= FirstRead/10000 ms
first login of a sealed user, 10,000 accounts          | first_login_bench  | FirstSealedLogin/10000                | < 550 ms
that login - the key derivation that opens it          | first_login_bench  | FirstSealedLogin/10000 - DeriveSealKey | <= 100 ms
the key derivation that opens a sealed user            | first_login_bench  | DeriveSealKey                         | - ms
add an account, 10,000 accounts                        | account_list_bench | AddAccount                            | < 100 ms
edit an account, 10,000 accounts                       | account_list_bench | EditAccount                           | < 100 ms
delete an account, 10,000 accounts                     | account_list_bench | DeleteAccount                         | < 100 ms
copy a password, 10,000 accounts                       | account_list_bench | CopyPassword                          | < 100 ms
a key press in the find box, 10,000 accounts           | account_list_bench | FindKeyPress                          | < 16 ms
the slowest key press in the find box                  | account_list_bench | FindKeyPress.slowest_ms@max           | - ms
KLFVAULT start, 1001 users / one empty Qt window       | startup_bench      | StartWith1001Users / StartEmptyWindow | <= 1.3
KLFVAULT start, no users / one empty Qt window         | startup_bench      | StartWithNoUsers / StartEmptyWindow   | -
record 1 of those 1001 users' files, read plainly      | startup_bench      | ReadUserFilesPlainly                  | - ms
Export's file dialog opens, after a registration       | startup_bench      | OpenExportDialog                      | < 100 ms
read and decipher every record / plain read            | store_bench        | ReadAllRecords / PlainRead            | <= 2.5
DeleteRecord / crash-safe copy                         | store_bench        | DeleteRecord2 / SafeCopy              | <= 1.3
record replacement / crash-safe copy                   | store_bench        | ReplaceRecord2 / SafeCopy             | <= 1.3
sealing a classic user of 10,000 accounts              | store_bench        | SealUser                              | - ms
FIGURES
)

repetitions=${KEYLOFT_BENCH_REPETITIONS:-5}
quiet_wait=${KEYLOFT_BENCH_QUIET_WAIT:-120}
if ((repetitions < 5)); then
  echo "KEYLOFT_BENCH_REPETITIONS must be at least 5" >&2
  exit 2
fi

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

load() { cut -d' ' -f1 /proc/loadavg; }
above_one() { awk -v l="$1" 'BEGIN { exit !(l > 1.0) }'; }

wait_for_quiet() {
  local waited=0
  while above_one "$(load)" && ((waited < quiet_wait)); do
    sleep 10
    waited=$((waited + 10))
  done
}

# Runs one benchmark program and keeps its results and the load it ran
# under: the higher of the 1-minute load at its start and at its end less
# what the run adds itself (one busy process adds 1 - e^(-t/60) in t s).
run() {
  local program=$1 before after start end
  wait_for_quiet
  before=$(load) start=$(date +%s)
  "build/bench/bench/$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$scratch/$program.json" --benchmark_out_format=json || echo "$program failed"
  after=$(load) end=$(date +%s)
  awk -v b="$before" -v a="$after" -v t=$((end - start)) \
    'BEGIN { l = a - (1 - exp(-t / 60)); printf "%.2f\n", (b > l ? b : l) }' >"$scratch/$program.load"
}

programs=$(printf '%s\n' "$figures" | awk -F'|' 'NF == 4 { gsub(/ /, "", $2); print $2 }' | sort -u)
for program in $programs; do
  echo "== $program (load $(load))"
  run "$program"
  if above_one "$(cat "$scratch/$program.load")"; then
    echo "== $program again: it ran under a load of $(cat "$scratch/$program.load")"
    run "$program"
  fi
done

echo
echo "== Figures: medians of $repetitions repetitions; load = 1-minute load average during the run"
echo "   Page cache: before each timed run, every user file it reads was written out, dropped from"
echo "   the cache and read back whole (all of it cached, clean); programs and Qt were cached by a first run."
FIGURES=$figures python3 - "$scratch" <<'PY'
import json, os, re, sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}  # to ms
results, loads = {}, {}  # (benchmark, aggregate) -> {"time": ms, counter: value}; program -> load
for name in os.listdir(sys.argv[1]):
    path = os.path.join(sys.argv[1], name)
    if name.endswith(".load"):
        loads[name[:-5]] = float(open(path).read())
    elif name.endswith(".json"):
        with open(path) as f:
            for run in json.load(f)["benchmarks"]:
                if "aggregate_name" not in run:
                    continue
                # "FirstLogin/10000/iterations:3/manual_time" is FirstLogin/10000.
                parts = run["run_name"].split("/")
                benchmark = "/".join(p for p in parts if ":" not in p and p not in ("manual_time", "real_time"))
                values = {k: v for k, v in run.items() if isinstance(v, (int, float))}
                values["time"] = run["real_time"] * scale[run["time_unit"]]
                results[(benchmark, run["aggregate_name"])] = values


def operand(text):
    if re.fullmatch(r"[0-9.]+", text):
        return float(text)
    m = re.fullmatch(r"([\w/]+?)(?:\.(\w+))?(?:@(\w+))?", text)
    values = results.get((m.group(1), m.group(3) or "median"), {})
    return values.get(m.group(2) or "time")


def value(expression):
    m = re.fullmatch(r"(\S+)(?:\s+([/-])\s+(\S+))?", expression)
    a = operand(m.group(1))
    if not m.group(2) or a is None:
        return a
    b = operand(m.group(3))
    return None if b is None else a / b if m.group(2) == "/" else a - b


missed = unjudged = 0
for line in os.environ["FIGURES"].strip().splitlines():
    name, program, expression, goal = (part.strip() for part in line.split("|"))
    words = goal.split()
    if words[0] == "-":
        op, bound, unit = None, None, " ".join(words[1:])
    else:
        op, bound, unit = words[0], operand(words[1]), " ".join(words[2:])
    load = loads.get(program, float("nan"))
    v = value(expression)
    digits = "-" if v is None else f"{v:.2f}" if abs(v) >= 0.1 else f"{v:.2g}"
    shown = f"{digits} {unit}".strip()
    wanted = "-" if op is None else f"{op} {'?' if bound is None else f'{bound:.4g}'} {unit}".strip()
    if v is None or (op is not None and bound is None):
        verdict = "did not run: MISSED"
        missed += 1
    elif op is None:
        verdict = "shown"
    elif load > 1.0:
        verdict = f"not judged (load {load:.2f})"
        unjudged += 1
    elif v < bound or (op == "<=" and v == bound):
        verdict = "holds"
    else:
        verdict = "MISSED"
        missed += 1
    print(f"{name:56} {shown:>12}  goal {wanted:16} load {load:4.2f}  {verdict}")
if unjudged:
    print(f"{unjudged} figure(s) not judged: the machine was busy. Run again when it is quiet.")
sys.exit(1 if missed else 0)
PY
