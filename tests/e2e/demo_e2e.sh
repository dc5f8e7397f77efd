#!/usr/bin/env bash
# End to end: runs world_demo and nature1_demo on their own Xvfb display,
# presses keys with xdotool, checks the console messages, probes screenshots
# (sky, terrain, water, grass, shadows, wireframe) and ends each with SIGTERM:
# exit code 0, no leaks in memleaks.log, no GL error printed. Both run once
# more on Mesa's zink; as users start them (SDL variables meant for other
# programs, output piped into a reader that quits, output closed); and under
# openbox on a display of their own, ended with SIGHUP.
#   demo_e2e.sh <build dir> <source dir>
set -uo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# Own display of a known size, whatever the caller has.
if [ -z "${VORM_E2E_INNER:-}" ]; then
  export VORM_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build" "$src"
fi
export MESA_GL_VERSION_OVERRIDE=3.1FC MESA_GLSL_VERSION_OVERRIDE=140
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work=$(mktemp -d)
shots="$build/e2e"
mkdir -p "$work/bin" "$shots"
ln -s "$src/data" "$work/data"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Mean colour "r g b" (0..255) of a rectangle x y w h of a PNG.
mean() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -scale '1x1!' -depth 8 \
    -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}
# Brightness 0..255 of the same.
bright() { mean "$@" | awk '{ print int(($1 + $2 + $3) / 3) }'; }
# Mean edge strength 0..1 of the same: fine detail such as grass blades.
edges() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -edge 1 -format '%[fx:mean]' info:
}
# Share (0..100) of the pixels of a rectangle that are the black clear colour.
black_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 1% -negate \
    -format '%[fx:int(100*mean+0.5)]' info:
}
shot() { import -window root "$shots/$1.png" && echo "$shots/$1.png"; }

# Polls until the console log has one more line matching the text than before.
wait_line() {
  local text=$1 before=$2 limit=$3 t=0
  while [ "$(grep -cF -- "$text" "$log")" -le "$before" ]; do
    sleep 0.2; t=$((t + 1))
    if [ $t -gt $((limit * 5)) ]; then return 1; fi
    kill -0 "$pid" 2>/dev/null || return 1
  done
}
# Holds the keys down until the message appears (the demo reads keys once per
# frame and locks them for half a second of update time after each action).
press() {
  local text=$1; shift
  local before; before=$(grep -cF -- "$text" "$log")
  xdotool keydown "$@"
  wait_line "$text" "$before" 60 || fail "keys $* printed no \"$text\""
  xdotool keyup "$@"
}
# F6 sets the world scene up and prints nothing: it is held down from before
# F5 until F5's message (the text given) shows the keys were read; then the
# set-up is given time and the demo must still run.
press_f6() {
  xdotool keydown F6
  press "$1" F5
  xdotool keyup F6
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "$demo ended after F6"
}

# First frame: something other than black on the screen.
wait_frame() {
  local t=0
  while [ $t -lt 120 ]; do
    kill -0 "$pid" 2>/dev/null || { fail "$demo ended before its first frame"; return 1; }
    import -window root "$work/probe.png" 2>/dev/null &&
      [ "$(bright "$work/probe.png" 0 0 1024 768)" -gt 20 ] && return 0
    sleep 0.5; t=$((t + 1))
  done
  fail "$demo showed no frame within 60 s"; return 1
}

start() {
  demo=$1
  cp "$build/$demo" "$work/bin/"
  log="$shots/$demo.log"
  rm -f "$work/bin/memleaks.log"
  (cd "$work/bin" && exec "./$demo") >"$log" 2>&1 &
  pid=$!
  local t0=$SECONDS
  wait_frame || return 1
  echo "$demo: first frame after about $((SECONDS - t0)) s"
  wid=$(xdotool search --sync --name VormWindow | head -1)
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}

# Ends the program with the signal given (TERM by default): within 10 s.
stop() {
  local sig=${1:-TERM} t=0
  kill -"$sig" "$pid"
  while kill -0 "$pid" 2>/dev/null && [ $t -lt 50 ]; do sleep 0.2; t=$((t + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$demo still ran 10 s after SIG$sig"; kill -KILL "$pid"
  fi
  wait "$pid"; local code=$?
  [ $code -eq 0 ] || fail "$demo exited with $code after SIG$sig"
  grep -q "No memory leaks found" "$work/bin/memleaks.log" 2>/dev/null || fail "$demo: memleaks.log reports leaks"
  if grep -qiE "invalid (enumerant|value|operation|framebuffer)|out of memory|unknown GL error|compile failed|link failed|Assertion failed" "$log"; then
    fail "$demo printed a GL error:"; grep -iE "invalid|memory|error|failed" "$log" | head -5
  fi
}

# ---- world_demo ----
if start world_demo; then
  # The flight starts low over the northern meadow looking across the river:
  # sky, the far hills, the river, and the meadow's grass in the lower part.
  f=$(shot world)
  terrain_black=$(black_share "$f" 0 180 1024 200)
  sky=$(mean "$f" 0 0 1024 40); land=$(bright "$f" 0 180 1024 120); water=$(mean "$f" 0 390 1024 40)
  grass=$(mean "$f" 0 600 1024 168); blades=$(edges "$f" 0 600 1024 168)
  echo "world: sky $sky, land $(mean "$f" 0 180 1024 120), water $water, grass $grass with edges $blades"
  read -r r g b <<<"$sky"
  [ "$b" -gt 120 ] && [ "$b" -ge "$r" ] || fail "world: no sky at the top ($sky)"
  read -r lr lg lb <<<"$(mean "$f" 0 180 1024 120)"
  [ "$land" -lt "$(( (r + g + b) / 3 - 60 ))" ] && [ "$lg" -gt "$lr" ] && [ "$lg" -gt "$lb" ] ||
    fail "world: no green terrain below the sky ($lr $lg $lb)"
  read -r wr wg wb <<<"$water"
  [ $(( (wr - r) * (wr - r) + (wg - g) * (wg - g) + (wb - b) * (wb - b) )) -gt 900 ] ||
    fail "world: the water looks like the sky ($water against $sky)"
  [ "$wb" -gt "$wr" ] || fail "world: the water is not blue ($water)"
  # Bare ground is smooth (edges about 0.01); blades make it busy.
  read -r gr gg gb <<<"$grass"
  [ "$gg" -gt "$gr" ] && [ "$gg" -gt "$gb" ] && awk -v e="$blades" 'BEGIN { exit !(e > 0.06) }' ||
    fail "world: no grass in the lower part ($grass, edges $blades)"

  press "Is sound playing? 0" F5
  press "Is Wireframe mode? 1" F1
  sleep 1
  f=$(shot world-wireframe)
  # The terrain band: filled, no pixel is the clear colour; in lines, most are.
  share=$(black_share "$f" 0 180 1024 200)
  echo "world: background in the terrain band $terrain_black% filled, $share% in wireframe"
  [ "$terrain_black" -lt 10 ] && [ "$share" -gt 40 ] ||
    fail "world: wireframe shows no background through the terrain ($terrain_black% against $share%)"
  press "Is Wireframe mode? 0" F1
  press "Scene Camera active. " F2
  press_f6 "Is sound playing? 1"
  f=$(shot world-again)
  # The scene camera stands where the flight stood at F2: sky above, the
  # meadows below it.
  sky=$(mean "$f" 0 0 1024 100); grass=$(mean "$f" 0 200 1024 200)
  echo "world after F6 (scene camera): sky $sky, grass $grass"
  read -r r g b <<<"$sky"
  [ "$b" -gt 120 ] && [ "$b" -ge "$r" ] || fail "world: no sky before the scene camera ($sky)"
  read -r r g b <<<"$grass"
  [ "$g" -gt 30 ] && [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "world: no grass before the scene camera ($grass)"
  stop
fi

# ---- nature1_demo ----
if start nature1_demo; then
  # Rewound and stopped: the flight's first position.
  press "Stop Animation. " BackSpace
  sleep 2
  f=$(shot nature1)
  sky=$(mean "$f" 400 0 300 60); water=$(mean "$f" 300 400 400 100)
  shade=$(bright "$f" 650 645 250 30); lit=$(bright "$f" 600 730 300 35); lit2=$(bright "$f" 150 645 250 30)
  echo "nature1: sky $sky, water $water, shadow $shade, lit ground $lit and $lit2"
  read -r r g b <<<"$sky"
  [ "$b" -gt 120 ] && [ "$b" -gt "$r" ] || fail "nature1: no sky at the top ($sky)"
  read -r wr wg wb <<<"$water"
  [ $(( (wr - r) * (wr - r) + (wg - g) * (wg - g) + (wb - b) * (wb - b) )) -gt 900 ] ||
    fail "nature1: the water looks like the sky ($water against $sky)"
  [ $((shade * 4)) -lt $((lit * 3)) ] && [ $((shade * 4)) -lt $((lit2 * 3)) ] ||
    fail "nature1: the shadow on the ground ($shade) is not darker than the lit ground ($lit, $lit2)"

  # F1 let go while Alt is held: wireframe goes on once and toggles no more.
  xdotool keydown F1
  wait_line "Is Wireframe mode? 1" "$(grep -cF "Is Wireframe mode? 1" "$log")" 60 || fail "nature1: F1 printed nothing"
  xdotool keydown alt keyup F1 keyup alt
  sleep 0.3; toggles=$(grep -cF "Is Wireframe mode?" "$log")
  sleep 1.5; more=$(( $(grep -cF "Is Wireframe mode?" "$log") - toggles ))
  echo "nature1: F1 let go under Alt, then $more more wireframe lines in 1.5 s"
  [ "$more" -eq 0 ] || fail "nature1: F1 let go under Alt stays held ($more more wireframe lines)"
  [ "$(grep -F "Is Wireframe mode?" "$log" | tail -1)" = "Is Wireframe mode? 0" ] || press "Is Wireframe mode? 0" F1

  # Paused, the scene camera moves only through input: one wheel notch with
  # Alt held moves it once, and then it stays.
  press "Scene Camera active. " F2
  xdotool mousemove 512 384; sleep 0.5
  before=$(shot nature1-scene)
  xdotool keydown alt click 4
  t=0
  while [ "$(compare -metric AE "$before" "$(shot nature1-notch)" null: 2>&1 | awk '{ print int($1) }')" -eq 0 ]; do
    t=$((t + 1)); [ $t -lt 20 ] || break; sleep 0.5
  done
  sleep 0.3; notch=$(shot nature1-notch); sleep 1; later=$(shot nature1-notch-later)
  xdotool keyup alt
  moved=$(compare -metric AE "$before" "$notch" null: 2>&1 | awk '{ print int($1) }')
  drift=$(compare -metric AE "$notch" "$later" null: 2>&1 | awk '{ print int($1) }')
  echo "nature1: one wheel notch under Alt changes $moved pixels, then $drift in 1 s"
  [ "$moved" -gt 0 ] || fail "nature1: a wheel notch under Alt left the scene camera where it was"
  [ "$drift" -eq 0 ] || fail "nature1: the scene camera went on moving after one wheel notch ($drift pixels in 1 s)"
  press "Animated Camera active. " F3

  # F6 sets the world scene up in place of Nature1.
  press_f6 "Is sound playing? 0"
  f6=$(shot nature1-f6)
  change=$(compare -metric RMSE "$f" "$f6" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  echo "nature1 after F6: $change RMS change from the pond"
  awk -v c="$change" 'BEGIN { exit !(c > 0.12) }' || fail "nature1: F6 left the picture as it was ($change)"
  read -r lr lg lb <<<"$(mean "$f6" 0 300 1024 120)"
  [ "$lg" -gt "$lr" ] && [ "$lg" -gt "$lb" ] || fail "nature1 after F6: no green terrain ($lr $lg $lb)"
  stop
fi

# ---- both programs on Mesa's zink over lavapipe ----
# A second GL implementation, whose shader compiler allocates on threads of
# its own. Its picture does not reach Xvfb's screen here, so the run itself
# is checked: lavapipe loaded, the loop answers F1, exit code 0 at SIGTERM,
# no leak, no complaint from the tracker.
for demo in world_demo nature1_demo; do
  failed_before=$failures
  cp "$build/$demo" "$work/bin/"
  log="$shots/$demo-zink.log"
  rm -f "$work/bin/memleaks.log"
  (cd "$work/bin" && exec env GALLIUM_DRIVER=zink LIBGL_ALWAYS_SOFTWARE=1 "./$demo") >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --name VormWindow | head -1)
  [ -n "$wid" ] && xdotool windowfocus "$wid"
  press "Is Wireframe mode? 1" F1
  grep -q libvulkan_lvp "/proc/$pid/maps" 2>/dev/null || fail "$demo: zink did not load lavapipe"
  sleep 2
  complaint=$(grep -a -m1 MemTracker "$log")
  [ -z "$complaint" ] || fail "$demo on zink: the tracker complained: $complaint"
  stop
  [ $failures -gt $failed_before ] || echo "$demo on zink: ran, answered F1, ended cleanly"
done

# ---- started as users start programs, a row per way ----
# name | environment (SDL variables set for other programs, which must not
# take the X11 driver, GLX, libGL or the quit signals away) | where the
# output goes: the console log; stdout into `head -c 100` (stderr to the
# log); both into `head -1`; or nowhere, both closed. Each must draw, answer
# F1 once its reader has gone, and end at SIGTERM within seconds, with exit
# code 0 and no leaks.
ways() {
  echo "sdl-variables|SDL_VIDEODRIVER=wayland SDL_VIDEO_X11_FORCE_EGL=1 SDL_NO_SIGNAL_HANDLERS=1 SDL_OPENGL_LIBRARY=/nonexistent.so SDL_VIDEO_X11_WINDOW_VISUALID=0x999 SDL_VIDEO_X11_VISUALID=0x999|log"
  echo "stdout-into-head||head-bytes"
  echo "both-into-head||head-line"
  echo "output-closed||closed"
}
# F1 until the share of background pixels (a wireframe shows them) moves.
toggle_seen() {
  local before after tap t
  before=$(black_share "$(shot "$demo-$way-before")" 0 0 1024 768)
  for tap in 1 2 3 4 5; do
    xdotool keydown F1; sleep 0.3; xdotool keyup F1
    for t in 1 2 3 4 5 6 7 8; do
      kill -0 "$pid" 2>/dev/null || { fail "$demo ($way) ended after F1"; return 1; }
      after=$(black_share "$(shot "$demo-$way-after")" 0 0 1024 768)
      [ $(( (after - before) * (after - before) )) -ge 400 ] && { echo "$demo ($way): F1 answers, background $before% -> $after%"; return 0; }
      sleep 0.3
    done
  done
  fail "$demo ($way): F1 changed nothing on the screen ($before% -> $after%)"
}
start_as() {
  local vars=$1 output=$2 reader="" n=0
  cp "$build/$demo" "$work/bin/"
  log="$shots/$demo-$way.log"; : >"$log"
  rm -f "$work/bin/memleaks.log" "$work/pipe"
  case $output in
    log) (cd "$work/bin" && exec env $vars "./$demo") >"$log" 2>&1 & pid=$! ;;
    head-bytes) mkfifo "$work/pipe"; head -c 100 <"$work/pipe" >/dev/null & reader=$!
      (cd "$work/bin" && exec env $vars "./$demo") >"$work/pipe" 2>"$log" & pid=$! ;;
    head-line) mkfifo "$work/pipe"; head -1 <"$work/pipe" >/dev/null & reader=$!
      (cd "$work/bin" && exec env $vars "./$demo") >"$work/pipe" 2>&1 & pid=$! ;;
    closed) (cd "$work/bin" && exec env $vars "./$demo") >&- 2>&- & pid=$! ;;
  esac
  wait_frame || return 1
  wid=$(timeout 30 xdotool search --sync --name VormWindow | head -1)
  [ -n "$wid" ] && xdotool windowfocus "$wid"
  # Lines for the reader until it has had what it wanted and gone.
  while [ -n "$reader" ] && kill -0 "$reader" 2>/dev/null && [ $n -lt 12 ]; do
    xdotool keydown F1; sleep 0.3; xdotool keyup F1; sleep 0.6; n=$((n + 1))
  done
  [ -z "$reader" ] || ! kill -0 "$reader" 2>/dev/null || fail "$demo ($way): the reader still reads after $n lines"
}
while IFS='|' read -r way vars output <&3; do
  for demo in world_demo nature1_demo; do
    failed_before=$failures
    if start_as "$vars" "$output"; then
      toggle_seen; stop
    else
      kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    fi
    [ $failures -gt $failed_before ] || echo "$demo ($way): drew, answered F1, ended cleanly"
  done
done 3< <(ways)

# ---- failed starts: a message naming what is missing, exit code 1, no hang ----
# Runs world_demo from a bin/ whose ../data is the folder given; prints its output.
run_with_data() {
  local data=$1 dir; dir=$(mktemp -d "$work/start.XXXXXX")
  mkdir -p "$dir/bin"; ln -s "$data" "$dir/data"; cp "$build/world_demo" "$dir/bin/"
  (cd "$dir/bin" && shift && timeout 60 env "$@" ./world_demo) 2>&1; echo "exit $?"
}
# A copy of the data folder made of links, so single entries can be left out.
partial_data() {
  local dir; dir=$(mktemp -d "$work/data.XXXXXX")
  cp -rs "$src/data/." "$dir/"
  rm -rf "${dir:?}/$1"
  echo "$dir"
}
expect_failed_start() {
  local what=$1 text=$2 out; shift 2
  out=$("$@")
  echo "$out" | grep -qF -- "$text" || fail "$what: no \"$text\" ($(echo "$out" | tail -2 | tr '\n' ' '))"
  echo "$out" | tail -1 | grep -qx "exit 1" || fail "$what: $(echo "$out" | tail -1) instead of exit 1"
}
expect_failed_start "scene folder removed" "Cannot set up the scene" \
  run_with_data "$(partial_data scene/world)" DISPLAY="$DISPLAY"
expect_failed_start "effect file removed" "../data/effects/WaterEffect.glslfx: cannot open" \
  run_with_data "$(partial_data effects/WaterEffect.glslfx)" DISPLAY="$DISPLAY"
expect_failed_start "no display" "Cannot open the demo's window" \
  run_with_data "$src/data" DISPLAY=

# ---- under a window manager: openbox on a display of its own ----
# After Escape and a minimise a program waits: under a fifth of a core.
# Restored, it draws and F1 answers. Ctrl with a left drag turns the paused
# scene camera, where openbox takes Alt with the mouse. SIGHUP ends it.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Pixels that differ between two screenshots within a rectangle w h x y.
changed() {
  compare -metric AE "$1[$3x$4+$5+$6]" "$2[$3x$4+$5+$6]" null: 2>&1 | awk '{ print int($1) }'
}
wm_checks() {
  start "$1" || return
  xdotool key Escape; sleep 1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The part of the window on the screen.
  local w=$((1024 - X)) h=$((768 - Y))

  xdotool windowminimize --sync "$wid"; sleep 1
  local t0; t0=$(ticks); sleep 4
  local share=$(( ($(ticks) - t0) * 100 / (4 * $(getconf CLK_TCK)) ))
  echo "$demo minimised: $share% of a core"
  [ "$share" -lt 20 ] || fail "$demo minimised takes $share% of a core"

  xdotool windowactivate --sync "$wid" 2>/dev/null; sleep 1
  local a b; a=$(shot "$demo-restored"); sleep 1; b=$(shot "$demo-restored-later")
  local moved; moved=$(changed "$a" "$b" "$w" "$h" "$X" "$Y")
  echo "$demo restored: brightness $(bright "$b" "$X" "$Y" "$w" "$h"), $moved pixels changed in 1 s"
  [ "$(bright "$b" "$X" "$Y" "$w" "$h")" -gt 20 ] && [ "$moved" -gt 0 ] || fail "$demo draws nothing once restored"
  press "Is Wireframe mode? 1" F1
  press "Is Wireframe mode? 0" F1

  press "Scene Camera active. " F2
  press "Is animation playing? 0" space
  sleep 0.5
  local x0=$((X + 300)) y0=$((Y + 150)) step
  xdotool mousemove "$x0" "$y0"; sleep 0.3
  a=$(shot "$demo-wm-scene")
  xdotool keydown ctrl mousedown 1
  for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x0 + 12 * step)) $((y0 + 4 * step)); sleep 0.05; done
  sleep 0.3; xdotool mouseup 1 keyup ctrl; sleep 0.5
  b=$(shot "$demo-wm-ctrl-drag")
  moved=$(changed "$a" "$b" "$w" "$h" "$X" "$Y")
  echo "$demo under openbox: a Ctrl drag changes $moved pixels"
  [ "$moved" -gt 10000 ] || fail "$demo: a Ctrl drag under openbox left the scene camera where it was ($moved pixels)"
  stop HUP
}
outer_display=$DISPLAY
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/wm-display" >/dev/null 2>&1 &
wm_xvfb=$!
for _ in $(seq 50); do [ -s "$work/wm-display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/wm-display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done
if xdotool get_num_desktops >/dev/null 2>&1; then
  wm_checks world_demo
  wm_checks nature1_demo
else
  fail "openbox did not start"
fi
kill "$wm" "$wm_xvfb" 2>/dev/null; wait "$wm" "$wm_xvfb" 2>/dev/null
export DISPLAY=$outer_display

echo "screenshots and console logs: $shots"
[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "e2e passed"
