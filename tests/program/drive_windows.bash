# What the drives of the tool windows share (see README.md): the checks
# that the windowed build and the tools are there, then the drive script
# run on a virtual X server of its own. Usage, after common.bash:
#   drive_windows OFFSET SCRIPT.py WHAT
drive_windows() {
    local offset="$1" script="$2" what="$3" here tool
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    if ! windowed_build; then
        echo "console-only build: no windows to drive"
        return 0
    fi
    for tool in Xvfb xdotool xprop xwininfo xclip openbox; do
        command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xdotool, x11-utils, xclip, openbox) is needed"
    done
    [ "$failures" = 0 ] || return 0
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    on_xvfb "$offset" "$here/$script" "$orvex" "$work" ||
        fail "$what did not behave (see above; the pictures are in $work)"
}
