#!/usr/bin/env bash
# Runs trace_probe's subcommands on a synthesized trace and on refused files and
# checks what they print: the JSON envelope, the dump's members, the exit status.
# Usage: probe_test.sh PATH_TO_TRACE_PROBE
# A cross-built probe runs through the command in RV_PROBE_RUNNER (e.g. wine).
set -uo pipefail
probe="$1"
read -r -a runner <<<"${RV_PROBE_RUNNER:-}"
if ! command -v python3 >/dev/null 2>&1; then
  echo "probe_test: python3 is needed to read the JSON" >&2
  exit 77
fi
# The real instrument files beside the repository, when there.
testdata="${RV_SOR_TESTDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/testdata/sor}"
work=$(mktemp -d "${TMPDIR:-/tmp}/rv-probe-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS ARGS...: runs the probe, keeps stdout in NAME.json.
run() {
  local name="$1" want="$2"; shift 2
  "${runner[@]}" "$probe" "$@" >"$name.json" 2>"$name.err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$name: exit status $got, expected $want ($(head -c 300 "$name.json"))"
}

# check NAME PYTHON: evaluates the Python statements with `d` the parsed output;
# an AssertionError (or any error) fails the check.
check() {
  local name="$1" code="$2"
  if ! python3 - "$name.json" "$code" 2>"$name.check" <<'PY'
import json, os, sys
text = open(sys.argv[1], encoding="utf-8").read()
assert text.endswith("\n") and text.count("\n") == 1, "not one line of JSON"
d = json.loads(text)
exec(sys.argv[2])
PY
  then
    fail "$name: $(tail -n 2 "$name.check" | tr '\n' ' ')"
  fi
}

# refused NAME MESSAGE ARGS...: exit 1 with exactly {"ok":false,"error":MESSAGE}.
refused() {
  local name="$1" message="$2"; shift 2
  run "$name" 1 "$@"
  MESSAGE="$message" check "$name" '
assert list(d) == ["ok", "error"], list(d)
assert d["ok"] is False
assert d["error"] == os.environ["MESSAGE"], d["error"]'
}

HEADER_KEYS='["tune_db","orl_db","scan_time_s","date","time","fiber_id","cable_id","source_vendor",
"supplier","otdr_model","otdr_serial","module","software","other","fiber_type","connector_begin",
"connector_end","module_serial","repetitions","pulse_width_ns","sample_spacing_m","number_of_data_pts",
"index_of_refraction","backscatter_coeff_db","acquisition_range_m","attenuation_db_km","job_info",
"wavelength_nm","timestamp","noise_floor_level","noise_floor_scale","scaling_factor","number_of_traces","ghost"]'
TRACE_KEYS='["format","path","modified","list_index","file_bytes_len","samples_count","samples_min",
"samples_max","samples_first","samples_last","events"]'
# The members every dumped trace has, and their kinds.
DUMP_SHAPE='
t = d["trace"]
assert d["ok"] is True and list(d) in (["ok", "trace"], ["ok", "bytes_written", "trace"]), list(d)
assert list(t)[:len(HK) + len(TK)] == HK + TK, list(t)
for k in ["tune_db", "orl_db", "scan_time_s", "repetitions"]:
    assert t[k] is None or isinstance(t[k], (int, float)), k
assert isinstance(t["job_info"], dict)
assert isinstance(t["ghost"], bool) and isinstance(t["modified"], bool)
n = t["samples_count"]
assert len(t["samples_first"]) == min(5, n) and len(t["samples_last"]) == min(5, n)
assert n == 0 or t["samples_min"] <= min(t["samples_first"] + t["samples_last"])
assert n == 0 or t["samples_max"] >= max(t["samples_first"] + t["samples_last"])
for e in t["events"]:
    assert list(e) == ["sample_index","kind","loss_db","reflectance_db","slope_db_km","number","comment"], list(e)
    assert e["kind"] in ("start", "splice", "reflective", "end", "other"), e["kind"]
    assert e["reflectance_db"] is None or isinstance(e["reflectance_db"], (int, float))
    assert e["slope_db_km"] is None or isinstance(e["slope_db_km"], (int, float))
m = t["end_to_end"]
assert list(m) == ["begin_index", "end_index", "length_m", "loss_db", "attenuation_db_km"], list(m)
assert n == 0 or m["begin_index"] < n and m["end_index"] < n, m
'
export HK_JSON="$HEADER_KEYS" TK_JSON="$TRACE_KEYS"
shape() { printf 'HK = json.loads(os.environ["HK_JSON"]); TK = json.loads(os.environ["TK_JSON"])\n%s\n%s' "$DUMP_SHAPE" "$1"; }

# ---- version
run version 0 version
check version 'assert d == {"ok": True, "probe": "trace_probe", "version": d["version"]} and d["version"], d'

# ---- synth: the default form gives at least one trace file below the folder.
run synth 0 synth out
check synth 'assert d["ok"] is True and len(d["traces"]) >= 1, d'
sor=$(find out -name '*.sor' | sort | head -n 1)
[ -n "$sor" ] || { fail "synth wrote no .sor file"; echo "$failures failure(s)"; exit 1; }
size=$(stat -c %s "$sor")

# ---- dump of the synthesized file
run dump 0 dump "$sor"
SOR="$sor" SIZE="$size" check dump "$(shape '
assert "samples" not in t
assert t["path"] == os.environ["SOR"] and t["format"] == "sor", (t["path"], t["format"])
assert t["file_bytes_len"] == int(os.environ["SIZE"]), t["file_bytes_len"]
assert t["modified"] is False and t["list_index"] == 0
assert n > 0 and t["number_of_data_pts"] == n
assert t["events"][0]["kind"] == "start" and t["events"][-1]["kind"] == "end", t["events"]
assert all(e["sample_index"] < n for e in t["events"])
m = t["end_to_end"]
assert m["end_index"] == t["events"][-1]["sample_index"] and m["loss_db"] > 0, m
assert abs(m["length_m"] - (m["end_index"] - m["begin_index"]) * t["sample_spacing_m"]) < 1e-6, m
assert abs(m["attenuation_db_km"] - m["loss_db"] / (m["length_m"] / 1000)) < 1e-9, m')"

run dump_samples 0 dump "$sor" --samples
cp dump.json dump_plain.json
check dump_samples "$(shape '
plain = json.load(open("dump_plain.json"))["trace"]
s = t.pop("samples")
assert t == plain, "--samples changed other members"
assert len(s) == n and s[:5] == t["samples_first"] and s[-5:] == t["samples_last"]
assert min(s) == t["samples_min"] and max(s) == t["samples_max"]')"

# ---- rewrite: our own file written again is byte for byte the same, and the
# dump printed is the one of the file written.
run rewrite 0 rewrite "$sor" again.sor
[ -f again.sor ] || fail "rewrite wrote no file"
cmp -s "$sor" again.sor || fail "rewrite of the program's own file changed its bytes"
run dump_again 0 dump again.sor
SIZE="$size" check rewrite "$(shape '
again = json.load(open("dump_again.json"))["trace"]
plain = json.load(open("dump_plain.json"))["trace"]
assert list(d) == ["ok", "bytes_written", "trace"], list(d)
assert d["bytes_written"] == int(os.environ["SIZE"])
assert t == again, "rewrite printed another trace than the one in OUT"
assert t["path"] == "again.sor"
t.pop("path"); plain.pop("path")
assert t == plain, "the trace read back differs from the one written"')"

# ---- checksum: our own file is verified; with its stored value changed it is not.
python3 - "$sor" bad-cksum.sor <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read())
b[-1] ^= 0x5A
open(sys.argv[2], "wb").write(b)
PY
run dump_bad_cksum 0 dump bad-cksum.sor
check dump_bad_cksum "$(shape 'assert t["checksum"] == "not verified", t["checksum"]')"
check dump "$(shape 'assert t["checksum"] == "ok", t["checksum"]')"
check rewrite "$(shape 'assert t["checksum"] == "ok", t["checksum"]')"

# ---- end-to-end figures stored: a rewritten file's KeyEvents carry the Total
# Loss the dump measures, with its markers at the times of the begin and end.
E2E_STORED='
import struct
def stored_end_to_end(path):
    b = open(path, "rb").read()
    size, count = struct.unpack_from("<IH", b, 6)
    at, o, blocks = size, 12, {}
    for _ in range(count - 1):
        e = b.index(b"\0", o)
        name, length = b[o:e].decode("latin-1"), struct.unpack_from("<I", b, e + 3)[0]
        blocks.setdefault(name, at)
        at, o = at + length, e + 7
    o = blocks["KeyEvents"] + len("KeyEvents") + 1
    times = []
    n = struct.unpack_from("<H", b, o)[0]
    o += 2
    for _ in range(n):
        times.append(struct.unpack_from("<I", b, o + 2)[0])
        o = b.index(b"\0", o + 42) + 1
    loss, m1, m2 = struct.unpack_from("<iII", b, o)
    return loss, m1, m2, times
loss, m1, m2, times = stored_end_to_end(os.environ["OUT"])
m = t["end_to_end"]
assert abs(loss / 1000 - m["loss_db"]) <= 0.0015, (loss, m)
by_index = {e["sample_index"]: times[k] for k, e in enumerate(t["events"])}
if m["begin_index"] in by_index: assert m1 == by_index[m["begin_index"]], (m1, m, by_index)
if m["end_index"] in by_index: assert m2 == by_index[m["end_index"]], (m2, m, by_index)
'
OUT=again.sor check rewrite "$(shape "$E2E_STORED")"
reals=0
if [ -d "$testdata" ]; then
  while IFS= read -r f; do
    name=$(basename "$f" .sor)
    "${runner[@]}" "$probe" dump "$f" >/dev/null 2>&1 || continue  # files the readers refuse
    reals=$((reals + 1))
    run "real-$name" 0 rewrite "$f" "real-$name.sor"
    OUT="real-$name.sor" check "real-$name" "$(shape "$E2E_STORED")"
  done < <(find "$testdata" -name '*.sor' | sort)
  [ "$reals" -gt 0 ] || fail "no instrument file in $testdata opened"
elif [ "${CI:-}" = "true" ]; then
  fail "no instrument files in $testdata (CI=true: they must be there)"
fi

# ---- report
run report 0 report summary r.pdf "$sor"
check report 'assert d == {"ok": True, "bytes": os.path.getsize("r.pdf")}, d
assert open("r.pdf", "rb").read(5) == b"%PDF-"'

# ---- refusals: exit 1, the error envelope, nothing written
: >empty.sor
printf 'not a trace' >notes.txt
head -c 200 "$sor" >cut.sor
refused dump_empty "empty.sor is empty" dump empty.sor
refused dump_missing "cannot stat missing.sor: No such file or directory" dump missing.sor
refused dump_extension "unsupported file extension for 'notes.txt'" dump notes.txt
refused dump_cut "DataPts header is truncated" dump cut.sor
refused dump_usage "usage: dump PATH [--samples]" dump
refused rewrite_empty "empty.sor is empty" rewrite empty.sor never.sor
[ ! -e never.sor ] || fail "a refused rewrite wrote its output"
refused rewrite_usage "usage: rewrite IN OUT" rewrite "$sor"
run rewrite_unwritable 1 rewrite "$sor" no/such/folder/x.sor
check rewrite_unwritable 'assert list(d) == ["ok", "error"] and d["ok"] is False
assert d["error"].startswith("cannot write no/such/folder/x.sor: "), d["error"]'
refused report_empty "empty.sor is empty" report summary never.pdf empty.sor
[ ! -e never.pdf ] || fail "a refused report wrote its output"
refused report_kind "unknown report kind: bogus" report bogus never.pdf "$sor"
refused report_unwritable "cannot write no/such/r.pdf: No such file or directory" report summary no/such/r.pdf "$sor"
refused unknown "unknown command: bogus" bogus
printf '[1,2]' >form.json
refused synth_form "form.json: not a JSON object" synth form.json out2

if [ "$failures" -ne 0 ]; then
  echo "probe_test: $failures failure(s)" >&2
  exit 1
fi
echo "probe_test: all checks passed"
