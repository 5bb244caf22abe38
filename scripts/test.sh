#!/usr/bin/env bash
# Installs what is missing, builds linpersp and runs every test: the optimised build's tests
# (g++), the windows under Xvfb, the core in software extended precision, the web page (its
# Node.js twin and the page in Chromium), the Debian package, the arm64 build under emulation and
# its package,
# every test again under AddressSanitizer and UndefinedBehaviorSanitizer (clang++), the two
# compilers' pictures side by side, and the fuzzers. Warnings are errors in every build.
set -uo pipefail
cd "$(dirname "$0")/.."
JOBS="$(nproc)"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
failed_steps=()
passed_total=0
failed_total=0

step() { echo; echo "=== $*"; }

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
    local log
    log="$(mktemp)"
    ctest --test-dir "$1" --output-on-failure -j"$JOBS" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    local summary
    summary="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
    rm -f "$log"
    if [ -z "$summary" ]; then
        failed_steps+=("ctest in $1 ran no test")
        return
    fi
    local failed total
    failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")"
    total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")"
    passed_total=$((passed_total + total - failed))
    failed_total=$((failed_total + failed))
    [ "$status" -ne 0 ] && failed_steps+=("ctest in $1")
}

step "Packages"
scripts/install-deps.sh || { echo "could not install the packages"; exit 1; }
scripts/install-arm64-deps.sh || { echo "could not install the arm64 build's packages"; exit 1; }

step "Optimised build and its tests"
if cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINPERSP_WERROR=ON &&
    cmake --build build -j"$JOBS"; then
    run_ctest build
else
    failed_steps+=("optimised build")
fi

step "The windows under a real X server (Xvfb)"
if [ -x build/linpersp ]; then
    xvfb_log="$(mktemp)"
    scripts/xvfb-test.sh build 2>&1 | tee "$xvfb_log"
    xvfb_status=${PIPESTATUS[0]}
    xvfb_counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$xvfb_log" | tail -1)"
    rm -f "$xvfb_log"
    if [ -n "$xvfb_counts" ]; then
        passed_total=$((passed_total + $(awk '{print $1}' <<<"$xvfb_counts")))
        failed_total=$((failed_total + $(awk '{print $3}' <<<"$xvfb_counts")))
    fi
    [ "$xvfb_status" -ne 0 ] && failed_steps+=("windows under Xvfb")
else
    failed_steps+=("windows under Xvfb: no program built")
fi

step "Extended precision in software (the web page's arithmetic): its tests and pictures"
# Built here with the emulation in place of the x87, the core passes its own tests and draws
# 1000 generated scenes byte for byte as the x87 build does.
if cmake -S . -B build-soft -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINPERSP_SOFT_EXTENDED=ON \
        -DLINPERSP_WERROR=ON -DLINPERSP_GUI=OFF -DLINPERSP_BENCH=OFF &&
    cmake --build build-soft -j"$JOBS"; then
    run_ctest build-soft
    if [ -x build/linpersp-render ] &&
        python3 tests/web/compare_renderers.py build/linpersp-render build-soft/linpersp-render 1000; then
        passed_total=$((passed_total + 1))
    else
        failed_total=$((failed_total + 1))
        failed_steps+=("software extended precision: pictures")
    fi
else
    failed_steps+=("software extended precision build")
fi

step "The web page: built with emscripten, its Node.js twin against linpersp-render, the page in Chromium"
# The twin draws 1000 generated scenes byte for byte as the x87 build; the page is driven in a
# real headless Chromium (tests/web/page_test.py), which also takes the README's screenshot.
if scripts/web.sh --build-only; then
    if [ -x build/linpersp-render ] &&
        python3 tests/web/compare_renderers.py build/linpersp-render \
            "node build-web/site/linpersp-render.mjs" 1000; then
        passed_total=$((passed_total + 1))
    else
        failed_total=$((failed_total + 1))
        failed_steps+=("the Node.js twin's pictures")
    fi
    page_log="$(mktemp)"
    /usr/bin/python3 tests/web/page_test.py build-web/site build/linpersp-render \
        build-web/page.png 2>&1 | tee "$page_log"
    page_status=${PIPESTATUS[0]}
    page_counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$page_log" | tail -1)"
    rm -f "$page_log"
    passed_total=$((passed_total + $(awk '{print $1}' <<<"${page_counts:-0 passed, 0 failed}")))
    failed_total=$((failed_total + $(awk '{print $3}' <<<"${page_counts:-0 passed, 1 failed}")))
    [ "$page_status" -ne 0 ] && failed_steps+=("the page in Chromium")
else
    failed_steps+=("web page build")
fi

step "Debian package: build, install, use, remove here, then on a fresh minimal Debian"
# Each script counts its checks; one that fails without counting a failure (it could not go
# on) counts as one.
for package_test in package-test fresh-system-test; do
    if [ ! -x build/linpersp ]; then
        failed_total=$((failed_total + 1))
        failed_steps+=("$package_test: no program built")
        continue
    fi
    package_log="$(mktemp)"
    "scripts/$package_test.sh" build 2>&1 | tee "$package_log"
    package_status=${PIPESTATUS[0]}
    package_counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$package_log" | tail -1)"
    rm -f "$package_log"
    package_passed="$(awk '{print $1}' <<<"${package_counts:-0 passed, 0 failed}")"
    package_failed="$(awk '{print $3}' <<<"${package_counts:-0 passed, 0 failed}")"
    if [ "$package_status" -ne 0 ]; then
        failed_steps+=("$package_test")
        [ "$package_failed" -eq 0 ] && package_failed=1
    fi
    passed_total=$((passed_total + package_passed))
    failed_total=$((failed_total + package_failed))
done

step "arm64: cross-built, its core's tests under qemu-aarch64, its pictures, its package"
# After the amd64 package's tests: both install and remove the package linpersp.
if [ -x build/linpersp-render ]; then
    arm64_log="$(mktemp)"
    scripts/arm64-test.sh build build-arm64 2>&1 | tee "$arm64_log"
    arm64_status=${PIPESTATUS[0]}
    arm64_counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$arm64_log" | tail -1)"
    rm -f "$arm64_log"
    passed_total=$((passed_total + $(awk '{print $1}' <<<"${arm64_counts:-0 passed, 0 failed}")))
    failed_total=$((failed_total + $(awk '{print $3}' <<<"${arm64_counts:-0 passed, 1 failed}")))
    [ "$arm64_status" -ne 0 ] && failed_steps+=("arm64")
else
    failed_total=$((failed_total + 1))
    failed_steps+=("arm64: no x86 renderer built")
fi

step "clang++ build under AddressSanitizer and UndefinedBehaviorSanitizer, and its tests"
if CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLINPERSP_SANITIZE=ON -DLINPERSP_WERROR=ON -DLINPERSP_BENCH=OFF &&
    cmake --build build-asan -j"$JOBS"; then
    ASAN_OPTIONS=detect_leaks=1 run_ctest build-asan
else
    failed_steps+=("sanitizer build")
fi

step "g++ and clang++ draw the same bytes"
if [ -x build/linpersp-render ] && [ -x build-asan/linpersp-render ] &&
    tests/render/compiler_agreement.sh build build-asan; then
    passed_total=$((passed_total + 1))
else
    failed_total=$((failed_total + 1))
    failed_steps+=("compiler agreement")
fi

step "Fuzzers (${FUZZ_SECONDS} s each)"
if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLINPERSP_FUZZ=ON -DLINPERSP_WERROR=ON -DLINPERSP_GUI=OFF -DLINPERSP_TESTS=OFF -DLINPERSP_BENCH=OFF &&
    cmake --build build-fuzz -j"$JOBS"; then
    for fuzzer in build-fuzz/fuzz/*_fuzz; do
        [ -x "$fuzzer" ] || continue
        name="$(basename "$fuzzer")"
        seeds="fuzz/seeds/$name"
        if [ ! -d "$seeds" ]; then
            failed_total=$((failed_total + 1))
            failed_steps+=("fuzzer $name: no seeds in $seeds")
            continue
        fi
        corpus="$(mktemp -d)"
        # Each target bounds what one input may cost to well under a second, sanitizers
        # included (see the comment at its top): an input that runs for ten is a hang.
        if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
                -artifact_prefix="build-fuzz/$name-" "$corpus" "$seeds" 2>&1 | tail -3; then
            passed_total=$((passed_total + 1))
        else
            failed_total=$((failed_total + 1))
            failed_steps+=("fuzzer $name")
        fi
        rm -rf "$corpus"
    done
else
    failed_steps+=("fuzzer build")
fi

echo
if [ ${#failed_steps[@]} -ne 0 ]; then
    printf 'failed: %s\n' "${failed_steps[@]}"
fi
echo "${passed_total} passed, ${failed_total} failed"
[ ${#failed_steps[@]} -eq 0 ]
