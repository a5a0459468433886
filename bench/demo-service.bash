# Sourced by the cold-start scripts: starts crm-demo-service in the
# background on a state folder of its own and exports the settings it prints
# (every service root on 127.0.0.1). The caller stops it by $demo_service_pid.
#
#   start_demo_service BUILD_DIR STATE_DIR
start_demo_service() {
    local build_dir="$1" state="$2"
    local source_dir
    source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    mkdir -p "$state"
    # Built beside the demo's back end (demo/CMakeLists.txt).
    "$build_dir/demo/crm-demo-service" --data "$state/data" --dataset "$source_dir/resources/demo" \
        >"$state/settings" 2>"$state/service.log" &
    demo_service_pid=$!
    # The service prints its settings once it listens.
    for _ in $(seq 1 300); do
        grep -q '^export CRM_REACHABLE=' "$state/settings" 2>/dev/null && break
        kill -0 "$demo_service_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^export CRM_REACHABLE=' "$state/settings"; then
        echo "crm-demo-service did not start:" >&2
        cat "$state/service.log" >&2
        return 1
    fi
    # shellcheck disable=SC1091 # the settings the service printed
    source "$state/settings"
}

stop_demo_service() {
    if [ -n "${demo_service_pid:-}" ] && kill -0 "$demo_service_pid" 2>/dev/null; then
        kill "$demo_service_pid" 2>/dev/null || true
        wait "$demo_service_pid" 2>/dev/null || true
    fi
}
