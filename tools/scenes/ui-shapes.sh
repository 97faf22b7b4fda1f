#!/bin/sh
# Offscreen pictures of the main menu, the HUD in play, the pause panel and
# the settings dialog at 800x600, 1280x720, 2560x1080 and 720x1280, into docs/screenshots/
# as ui-<what>-<W>x<H>.png (what: menu, hud, pause, settings), with the on-screen controls shown.
# Run from the repository root after a build: sh tools/scenes/ui-shapes.sh [BINARY]
set -e
bin=${1:-build/debug/src/app/housecat}
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() {
  SDL_VIDEODRIVER=offscreen HOUSECAT_ASSETS=${HOUSECAT_ASSETS:-assets} "$bin" --offscreen --size "$1" \
    --scene Demo --data-dir "$tmp/data" --script "$2"
}
# The touch controls' setting is read at start-up: a first run stores it.
printf 'set-pref settings.touch_controls 1\nframes 1\n' > "$tmp/prefs.scenario"
run 1280x720 "$tmp/prefs.scenario"
for size in 800x600 1280x720 2560x1080 720x1280; do
  cat > "$tmp/shots.scenario" <<SCRIPT
load Home
wait-scene Home
wait 0.5
screenshot $out/ui-menu-$size.png
set LevelSelectionScript.selectedLevelIndex 0
load GamePlay
wait-scene GamePlay
frames 2
press Canvas/MainPanel/Card/PlayButton
wait 1
screenshot $out/ui-hud-$size.png
press Canvas/GamePanel/PauseButton
frames 3
screenshot $out/ui-pause-$size.png
press Canvas/PausePanel/Card/SettingsButton
frames 3
screenshot $out/ui-settings-$size.png
SCRIPT
  run "$size" "$tmp/shots.scenario"
done
