# Counted checks for the shell test scripts, sourced by them. Each check prints one "ok:" or
# "FAILED:" line; report_checks prints "N passed, N failed" and succeeds when none failed.
passed=0
failed=0

pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }

check() { # description, then a command that must succeed
    local description="$1"
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}

same() { # description, expected, actual; a difference is shown line by line
    if [ "$2" = "$3" ]; then
        pass "$1"
    else
        fail "$1"
        diff <(echo "$2") <(echo "$3") | sed 's/^/    /'
    fi
}

report_checks() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
