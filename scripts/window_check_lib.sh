# The helpers the real-window checks (scripts/check_window*) share, sourced by
# each check's script inside its X session. The check sets first:
#   check   the name its messages start with
#   probe   the file window_probe writes what the window shows to
# and while the program runs `pid` (its process) and `win` (its window).
# Optional: `probe_hide`, a pattern of probe lines a failure report leaves out;
# a function `on_failure`, run after a failure is reported; `expect_tries`,
# how many tenths of a second expect and expect_prefix wait (200).
pid="${pid:-}"

# Reports the failure with what the window showed, stops the program, ends the check.
fail() {
  echo "$check: $*" >&2
  if [ -f "$probe" ]; then
    if [ -n "${probe_hide:-}" ]; then grep -v -- "$probe_hide" "$probe"; else cat "$probe"; fi | sed 's/^/  /' >&2
  fi
  if declare -F on_failure >/dev/null; then on_failure; fi
  [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# Ends the program whatever it holds: SIGTERM ends one without unsaved work
# and brings up the unsaved-changes prompt over edits, where the next SIGTERM
# ends it; one that still runs after three is killed.
stop_program() {
  [ -n "$pid" ] || return 0
  for _ in 1 2 3; do
    kill "$pid" 2>/dev/null || break
    for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.1; done
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# Waits until the probe file holds the line.
expect() {
  for _ in $(seq "${expect_tries:-200}"); do
    grep -qxF -- "$1" "$probe" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window never showed: $1"
}

# Waits until a line of the probe file starts with the text.
expect_prefix() {
  for _ in $(seq "${expect_tries:-200}"); do
    grep -q "^$(printf '%s' "$1" | sed 's/[][\.*^$]/\\&/g')" "$probe" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window never showed a line starting: $1"
}

# What the probe file's line NAME says now ("shown event": the selected row),
# empty while it has no such line.
shown() { sed -n "s/^$1: //p" "$probe" 2>/dev/null | head -n 1; }

# Where the probe saw a control drawn, once it stays put for 0.3 s (a dialog
# takes its size a frame after it opens). A label drawn twice is where it was
# drawn last: a dialog's tab after the main window's menu of the same name.
place() {
  local a b
  for _ in $(seq 60); do
    a=$(shown "at $1"); sleep 0.3
    b=$(shown "at $1")
    [ -n "$a" ] && [ "$a" = "$b" ] && { echo "$a"; return 0; }
  done
  fail "the window never drew $1"
}

# A click on the control the probe saw drawn with that label.
click_on() { local at; at=$(place "$1") || exit 1; xdotool mousemove --window "$win" $at click 1; }

# Processor time of the program so far, in milliseconds (utime + stime).
cpu_ms() { sed 's/.*) //' "/proc/$pid/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print int(($12 + $13) * 1000 / hz) }'; }

# The first X window with this exact name, waiting up to 20 s.
window_named() {
  for _ in $(seq 200); do
    local w; w=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for the program to end, with status STATUS after WHAT.
ends_with() {  # ends_with STATUS WHAT
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$2 did not end the program"
  wait "$pid"; local rc=$?
  [ "$rc" -eq "$1" ] || fail "the program ended with status $rc after $2"
  pid=""
}

# Ctrl+Q, and the program ends with status 0. (xdotool may report the window
# gone before the release of the q.)
quit() { xdotool key --window "$win" ctrl+q 2>/dev/null; ends_with 0 "Ctrl+Q"; }
