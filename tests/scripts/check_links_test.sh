#!/usr/bin/env bash
# Runs scripts/check_links (the path in $1) over a small build of its own: three libraries of
# three layers and the link lines of a few test executables, each rule once kept and once
# broken.
set -uo pipefail
script=${1:?usage: check_links_test.sh PATH/TO/check_links}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
failed=0

# library | its source: the kit's list base defines k, the kit's windows w, the user interface
# u; the document needs k
library() {
    printf '%s\n' "$2" >"$build/$1.c"
    cc -c -o "$build/$1.o" "$build/$1.c" && ar rc "$build/lib$1.a" "$build/$1.o"
}
library platform_kit_base 'int k(void) { return 1; }'
library platform_kit 'int w(void) { return 3; }'
library ui 'int u(void) { return 2; }'
document_alone='int k(void); int d(void) { return k(); }'
document_up='int k(void); int u(void); int d(void) { return k() + u(); }'
document_screen='int k(void); int w(void); int d(void) { return k() + w(); }'

# An executable's lines in build.ninja: name, whether it links the listener, its libraries.
exe() {
    local objects="tests/CMakeFiles/$1.dir/a_test.cpp.o"
    [[ $2 == listener ]] && objects+=" tests/CMakeFiles/$1.dir/listeners/layer_hooks_listener.cpp.o"
    printf 'build tests/%s: CXX_EXECUTABLE_LINKER__%s_RelWithDebInfo %s | deps\n' "$1" "$1" "$objects"
    printf '  LINK_LIBRARIES = %s  -lgtest_main\n\n' "$3"
}

# name | document's source | build.ninja | exit code | a line the output must hold
check() {
    library document "$2"
    printf '%b' "$3" >"$build/build.ninja"
    output=$(bash "$script" "$build" 2>&1)
    code=$?
    if [[ $code != "$4" ]] || ! grep -qF -- "$5" <<<"$output"; then
        echo "FAILED: $1 (exit $code, expected $4 with \"$5\")"
        sed 's/^/    /' <<<"$output"
        failed=1
    fi
}

check "layers kept" "$document_alone" \
    "$(exe test_document alone 'libdocument.a libplatform_kit_base.a')$(exe test_ui alone 'libui.a libdocument.a')$(exe test_app listener 'libui.a libdocument.a')" \
    0 "test_document links document and the layers below it"
check "the application's tests install the program's hooks" "$document_alone" \
    "$(exe test_app listener 'libui.a libdocument.a')" 0 "test_app links app and the layers below it"
check "a library needs a layer above it" "$document_up" \
    "$(exe test_document alone 'libdocument.a')" 1 "document needs from ui, a layer above it:"
check "a test executable links a layer above its own" "$document_alone" \
    "$(exe test_document alone 'libdocument.a libui.a libplatform_kit_base.a')" 1 \
    "test_document tests document but links a layer above it: ui"
check "a lower layer's tests install the program's hooks" "$document_alone" \
    "$(exe test_ui listener 'libui.a libdocument.a')" 1 \
    "test_ui tests ui but installs the program's hooks before every test"
check "a test executable of no layer" "$document_alone" \
    "$(exe test_lists alone 'libdocument.a')" 1 "test_lists tests no layer of the list"
check "the document needs the kit's windows" "$document_screen" \
    "$(exe test_document alone 'libdocument.a libplatform_kit_base.a')" 1 \
    "document needs from platform_kit, a screen library:"
check "the document's tests link a screen library" "$document_alone" \
    "$(exe test_document alone 'libdocument.a libplatform_kit_base.a libplatform_screen.a')" 1 \
    "test_document links a screen library: libplatform_screen.a"
check "no test executables" "$document_alone" "# empty\n" 2 "no test executables found"

exit $failed
