#!/usr/bin/env bash
# What scripts/run builds (the path of the source tree in $1, of a configured Ninja build in
# $2): the target "program" holds the program, the external cut program, the resource and help
# files and the filter modules, and nothing of the tests or the benchmarks.
set -uo pipefail
source=${1:?usage: run_builds_the_program_test.sh SOURCE BUILD}
build=${2:?usage: run_builds_the_program_test.sh SOURCE BUILD}
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

grep -q -- '--target program' "$source/scripts/run" || fail "scripts/run builds more than the program"
if ! commands=$(ninja -C "$build" -t commands program 2>&1); then
    echo "$commands"
    fail "the build has no target program"
    exit 1
fi
for part in j8cut cutexec RES_DE.DAT HELP_DE.DAT libfilter_listing.so libfilter_pointlist.so; do
    grep -q -- "-o [^ ]*$part\b" <<<"$commands" || fail "program does not build $part"
done
if grep -E -- ' -c [^ ]*/(tests|bench)/' <<<"$commands"; then
    fail "program compiles tests or benchmarks"
fi
all=$(ninja -C "$build" -t commands all | wc -l)
mine=$(wc -l <<<"$commands")
echo "program: $mine build steps of $all"
[ "$mine" -lt "$all" ] || fail "program is the whole build"
exit $failed
