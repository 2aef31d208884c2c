#!/usr/bin/env bash
# scripts/check_layers on small trees: an include of a layer above is refused
# with its file and line, and the same tree without it passes.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
status=0

# case_refused NAME FILE INCLUDE [FIRST]: FILE's second line including INCLUDE
# is refused; its first includes FIRST (core/result.h unless given).
case_refused() {
  local name=$1 file=$2 include=$3 first=${4:-core/result.h} root="$tmp/$1" out
  mkdir -p "$root/core/model" "$root/src/window" "$root/$(dirname "$file")"
  printf '#include "core/result.h"\n' >"$root/core/model/trace.h"
  printf '#include "core/model/trace.h"\n#include "src/app/viewer_app.h"\n' >"$root/src/window/main_window.cpp"
  printf '#include "%s"\n' "$first" >"$root/$file"
  if ! bash "$script" "$root" >/dev/null; then echo "$name: the tree without the include was refused"; status=1; fi
  printf '#include "%s"\n' "$include" >>"$root/$file"
  if out=$(bash "$script" "$root"); then echo "$name: $file including $include passed"; status=1; return; fi
  grep -qF "$file:2:#include \"$include\"" <<<"$out" || { echo "$name: the refusal does not name the line: $out"; status=1; }
}

# case_internals NAME FILE LINE: FILE's second line LINE, an include of the
# toolkit's internals, is refused; the toolkit's own source includes them.
case_internals() {
  local name=$1 file=$2 line=$3 root="$tmp/$1" out
  mkdir -p "$root/src/toolkit" "$root/$(dirname "$file")"
  printf '#include "src/toolkit/imgui_internals.h"\n#include <imgui_internal.h>\n' >"$root/src/toolkit/imgui_internals.cpp"
  printf '#include "core/result.h"\n' >"$root/$file"
  if ! bash "$script" "$root" >/dev/null; then echo "$name: the toolkit's own source was refused"; status=1; fi
  printf '%s\n' "$line" >>"$root/$file"
  if out=$(bash "$script" "$root"); then echo "$name: $file with $line passed"; status=1; return; fi
  grep -qF "$file:2:$line" <<<"$out" || { echo "$name: the refusal does not name the line: $out"; status=1; }
}

case_refused kit_above_window src/ui/widgets.cpp src/window/app_update.h
case_refused toolkit_below_kit src/toolkit/imgui_internals.cpp src/ui/widgets.h src/toolkit/imgui_internals.h
case_refused toolkit_below_core src/toolkit/imgui_internals.h core/model/trace.h src/toolkit/version.h
case_refused dialogs_beside_graph src/dialogs/prompts.cpp src/graph/trace_graph.h
case_refused graph_beside_dialogs src/graph/trace_graph.cpp src/dialogs/prompts.h
case_refused app_core_below_kit src/app/save.cpp src/ui/widgets.h
case_refused app_core_below_dialogs src/app/open.cpp src/dialogs/prompts.h
case_refused app_core_without_toolkit src/app/save.cpp src/toolkit/imgui_internals.h
case_refused platform_below_app src/platform/runner.cpp src/app/viewer_app.h
case_refused theme_below_kit src/theme/theme.cpp src/ui/widgets.h
case_refused core_below_src core/report/pdf.cpp src/app/viewer_app.h
case_refused model_below_measure core/model/trace.cpp core/measure/measure.h
case_refused fileio_below_model core/fileio/fileio.cpp core/model/trace.h
case_refused texts_below_fileio core/text/text.cpp core/fileio/fileio.h
case_internals internals_in_kit src/ui/widgets.cpp '#include <imgui_internal.h>'
case_internals internals_in_runner src/platform/runner.cpp '#include <imgui_internal.h>'
case_internals internals_by_path src/window/bars.h '#include <imgui/imgui_internal.h>'
case_internals internals_quoted core/report/pdf.cpp '#include "imgui_internal.h"'
exit $status
