#!/usr/bin/env bash
# Runs scripts/check_layers (the path in $1) over a small tree of its own: every rule of the
# layering once allowed and once broken, in a plain folder and in a git checkout.
set -uo pipefail
script=${1:?usage: check_layers_test.sh PATH/TO/check_layers}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts"
cp "$script" "$tree/scripts/check_layers"

# file | include line | the pair it breaks (empty: allowed)
cases='
platform/kit/a.cpp|#include "platform/gfx/image.h"|
platform/kit/b.cpp|#include "document/layer.h"|platform -> document
document/a.cpp|#include "platform/kit/list.h"|
document/b.cpp|#include "geometry/chain.h"|document -> geometry
geometry/a.cpp|#include "document/layer.h"|
geometry/b.cpp|#include "machine/hw.h"|geometry -> machine
machine/a.cpp|#include "geometry/chain.h"|
machine/b.cpp|#include "machine/run/cut_run.h"|machine -> machine/run
machine/run/a.cpp|#include "machine/hw.h"|
machine/run/b.cpp|#include "ui/message.h"|machine/run -> ui
ui/a.h|#include "machine/run/cut_run.h"|
ui/b.cpp|#include "view/view_state.h"|ui -> view
view/a.cpp|#include "ui/message.h"|
view/b.cpp|#include "editor/tools.h"|view -> editor
editor/a.cpp|#include "view/view_state.h"|
editor/b.cpp|#include "app/main_window.h"|editor -> app
app/a.cpp|#include "editor/tools.h"|
app/b.cpp|#include "tools/rescomp/fit.h"|app -> tools
app/c.cpp|#include "tests/support/temp_dir.h"|app -> tests
tools/cutexec/a.cpp|#include "machine/hw.h"|
tools/cutexec/b.cpp|#include "document/layer.h"|
tools/cutexec/c.cpp|#include "tools/cutexec/cut_executor.h"|
tools/cutexec/d.cpp|#include "geometry/chain.h"|tools/cutexec -> geometry
tools/cutexec/e.cpp|#include "machine/run/cut_run.h"|tools/cutexec -> machine/run
filters/one/a.cpp|#include "platform/extender/filter_abi.h"|
filters/one/b.cpp|#include "filters/one/reader.h"|
filters/one/c.cpp|#include "document/layer.h"|filters -> document
tests/app/a.cpp|#include "app/main_window.h"|
bench/a.cpp|#include "app/main_window.h"|
tools/rescomp/a.cpp|#include "app/start_up.h"|
document/c.cpp|// #include "app/main_window.h"|
document/d.cpp|#include <ui/message.h>|
document/e.cpp|#include "gtest/gtest.h"|
document/f.cpp|  #  include "app/globals.h"|document -> app
build/ui/a.cpp|#include "app/main_window.h"|
'

expected_list=()
declare -A expected_counts
while IFS='|' read -r file include pair; do
    [[ -z $file ]] && continue
    mkdir -p "$tree/$(dirname "$file")"
    printf '// a source\n\n%s\n' "$include" >"$tree/$file"
    if [[ -n $pair ]]; then
        header=${include#*\"}
        expected_list+=("$file:3: #include \"${header%%\"*}\" ($pair)")
        expected_counts[$pair]=$((${expected_counts[$pair]:-0} + 1))
    fi
done <<<"$cases"
echo 'build/' >"$tree/.gitignore"

failures=0
fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}

check_tree() {
    local where=$1 out rc
    out=$(cd / && "$tree/scripts/check_layers")
    rc=$?
    [[ $rc == 1 ]] || fail "$where: the check exits $rc over upward includes, not 1"
    diff <(printf '%s\n' "${expected_list[@]}" | sort) \
        <(grep -E '^[^ ]+:[0-9]+: ' <<<"$out" | sort) || fail "$where: the list of upward includes"
    grep -q "^${#expected_list[@]} upward includes" <<<"$out" || fail "$where: the count line"

    out=$("$tree/scripts/check_layers" --report)
    rc=$?
    [[ $rc == 0 ]] || fail "$where: --report exits $rc, not 0"
    for pair in "${!expected_counts[@]}"; do
        grep -qxE " *${expected_counts[$pair]}  $pair" <<<"$out" || fail "$where: --report on $pair"
    done
    [[ $(grep -cE '^ *[0-9]+  ' <<<"$out") == "${#expected_counts[@]}" ]] ||
        fail "$where: --report has other pairs"
    # The report lists the pairs in the order of the layers, from the bottom.
    [[ $(grep -m1 -E '^ *[0-9]+  ' <<<"$out") == *"platform -> document" ]] ||
        fail "$where: --report starts at the bottom layer"
}

check_tree "plain folder"
(cd "$tree" && git init -q .) || fail "git init"
check_tree "git checkout"

# A tree without upward includes passes quietly.
for entry in "${expected_list[@]}"; do rm "$tree/${entry%%:*}"; done
out=$("$tree/scripts/check_layers") || fail "a clean tree fails the check: $out"
[[ -z $out ]] || fail "a clean tree prints: $out"
[[ $("$tree/scripts/check_layers" --report) == "no upward includes" ]] || fail "clean --report"

"$tree/scripts/check_layers" --wrong >/dev/null 2>&1
[[ $? == 2 ]] || fail "an unknown option is refused"

((failures == 0)) && echo "check_layers: all cases pass"
exit $((failures > 0))
