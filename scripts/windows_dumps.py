"""Compares trace_probe.exe's dumps of the real instrument files with those of
the Linux build: the same JSON text but for the path texts.

Usage: windows_dumps.py LINUX_PROBE WINDOWS_PROBE TESTDATA_DIR JOBS
The Windows program runs under Wine (WINEPREFIX set by the caller) and is given
each file under Wine's drive Z:, the root of this machine's file system."""
import json
import os
import pathlib
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def dump(command):
    run = subprocess.run(command, capture_output=True)
    # Standard output in text mode ends a Windows program's lines with CR LF;
    # the line end is the system's, not part of the dump.
    out = run.stdout
    if out.endswith(b"\r\n"):
        out = out[:-2] + b"\n"
    return run.returncode, out.decode("utf-8", errors="replace")


def main():
    linux_probe, windows_probe, testdata, jobs = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), int(sys.argv[4])
    if not testdata.is_dir():
        if os.environ.get("CI") == "true":
            print(f"windows dumps: no test data in {testdata} (CI=true: it must be there)")
            return 1
        print(f"windows dumps: no test data in {testdata}; skipped")
        return 0
    files = sorted(str(p.resolve()) for p in testdata.rglob("*.sor") if p.is_file())
    if not files:
        print(f"windows dumps: no .sor files in {testdata}")
        return 1

    def compare(path):
        wine_path = "Z:" + path.replace("/", "\\")
        status_l, out_l = dump([linux_probe, "dump", path, "--samples"])
        status_w, out_w = dump(["wine", windows_probe, "dump", wine_path, "--samples"])
        # Each path text is replaced by a marker in the JSON text; everything
        # else must be the same byte for byte.
        out_l = out_l.replace(json.dumps(path)[1:-1], "<PATH>")
        out_w = out_w.replace(json.dumps(wine_path)[1:-1], "<PATH>")
        if status_l != status_w or out_l != out_w:
            return status_l, f"{path}: Linux exit {status_l}, Windows exit {status_w}\n  linux:   {out_l[:300]}\n  windows: {out_w[:300]}"
        return status_l, None

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(compare, files))
    problems = [p for _, p in results if p]
    for p in problems:
        print(p)
    refused = sum(1 for status, _ in results if status != 0)
    print(f"windows dumps: {len(files)} files, {refused} of them refused alike by both builds")
    print(f"windows dumps: {len(files) - len(problems)} passed, {len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
