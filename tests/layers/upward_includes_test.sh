#!/usr/bin/env bash
# scripts/check-layers on a copy of the sources: the copy as it is passes,
# and each include planted against one rule fails it, naming the file.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  (cd "$src" && git ls-files -- '*.cpp' '*.h') | (cd "$src" && xargs cp --parents -t "$work/tree")
}

copy_tree
if ! out=$("$src/scripts/check-layers" "$work/tree" 2>&1); then
  echo "the unchanged copy fails:" >&2
  echo "$out" >&2
  exit 1
fi

# file that gets the include | the include
cases=(
  "engine/calc_state.h|panel/panel_state.h"
  "engine/calc_step.cpp|window/video.h"
  "engine/ppzu.cpp|platform/dos.h"
  "window/video.cpp|input/keyboard.h"
  "window/output.cpp|forms/forms.h"
  "input/keyboard.cpp|forms/forms.h"
  "input/mouse.cpp|panel/display.h"
  "forms/form_run.cpp|panel/key_loop.h"
  "forms/form_model.cpp|engine/calc_state.h"
  "panel/key_loop.cpp|tools/batch_run.h"
  "panel/display.cpp|platform/host/pc.h"
  "tools/batch_run.cpp|panel/panel_state.h"
  "platform/dos.h|window/video.h"
  "platform/video_memory.h|platform/host/pc.h"
  "platform/host/terminal/terminal_host.cpp|panel/display.h"
  "platform/host/headless/headless_host.cpp|platform/host/terminal/terminal_host.h"
  "panel/face.cpp|apps/web_bench.h"
  "tests/engine/ppzu_test.cpp|apps/web_bench.h"
)
failed=0
for c in "${cases[@]}"; do
  file=${c%%|*}
  inc=${c#*|}
  copy_tree
  printf '#include "%s"\n' "$inc" >> "$work/tree/$file"
  if out=$("$src/scripts/check-layers" "$work/tree" 2>&1); then
    echo "not refused: $file including $inc" >&2
    failed=1
  elif ! grep -q "^$file:[0-9]*: $inc" <<<"$out"; then
    echo "refused without naming $file including $inc:" >&2
    echo "$out" >&2
    failed=1
  fi
done
exit $failed
