#!/bin/sh
# Offscreen pictures of the main menu, the HUD in play (also with large HUD
# text), the pause panel, the settings dialog and its display and keys pages,
# the level-complete, level-failed and rating panels and the loading screen
# at 800x600, 1280x720, 2560x1080 and 720x1280, into docs/screenshots/ as
# ui-<what>-<W>x<H>.png (what: menu, hud, hud-large, pause, settings,
# display, keys, complete, failed, rate, loading), with the on-screen controls shown.
# Then the front end as a player meets it, with the menu's banner up, at
# 720x1280, 800x600, 1440x1080 and 2560x1080: front-<what>-<W>x<H>.png (what:
# menu, exit (a dialog over the dimmed banner), ad (the first Play's
# interstitial), shop, adopt, levels).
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
# The touch controls' and the HUD text's settings are read at start-up: a
# run before each size stores them (the pictures' run turns large text on).
printf 'set-pref settings.touch_controls 1\nset-pref settings.large_hud_text 0\nframes 1\n' > "$tmp/prefs.scenario"
for size in 800x600 1280x720 2560x1080 720x1280; do
  run 1280x720 "$tmp/prefs.scenario"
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
press Canvas/SettingsDialog/Card/Right/HudText/Choice
press Canvas/SettingsDialog/Card/Right/Display/Choice
frames 3
screenshot $out/ui-display-$size.png
press Canvas/SettingsDialog/DisplayDialog/Card/BackButton
press Canvas/SettingsDialog/Card/Right/Keys/Choice
frames 3
screenshot $out/ui-keys-$size.png
press Canvas/SettingsDialog/KeysDialog/Card/BackButton
press Canvas/SettingsDialog/Card/CloseButton
press Canvas/PausePanel/Card/ResumeButton
wait 0.5
screenshot $out/ui-hud-large-$size.png
set LevelManager.timmer 40.6
call GameManager LevelCompleted
wait-until Canvas/LevelCompletePanel active 5
wait 1.5
screenshot $out/ui-complete-$size.png
press Canvas/LevelCompletePanel/Card/RateButton
frames 3
screenshot $out/ui-rate-$size.png
set LevelSelectionScript.selectedLevelIndex 0
load GamePlay
wait-scene GamePlay
frames 2
press Canvas/MainPanel/Card/PlayButton
wait 0.5
call GameManager LevelFailed
wait-until Canvas/LevelFailedPanel active 5
wait 1.5
screenshot $out/ui-failed-$size.png
press Canvas/LevelFailedPanel/Card/HomeButton
frames 2
screenshot $out/ui-loading-$size.png
SCRIPT
  run "$size" "$tmp/shots.scenario"
done
for size in 720x1280 800x600 1440x1080 2560x1080; do
  cat > "$tmp/front.scenario" <<SCRIPT
set-pref coin 730
load Home
wait-scene Home
call Ads RequestInterstitial
wait 1.5
screenshot $out/front-menu-$size.png
press Canvas/MainMenuPanel/ExitButton
wait 0.5
screenshot $out/front-exit-$size.png
press Canvas/MainMenuPanel/ExitDialog/Card/NoButton
frames 2
press Canvas/MainMenuPanel/PlayButton
wait 0.5
screenshot $out/front-ad-$size.png
wait 2
pad east tap
wait-until Canvas/CatSelectionPanel active 3
wait 0.5
screenshot $out/front-shop-$size.png
press Canvas/CatSelectionPanel/AdoptTab
press Canvas/CatSelectionPanel/RightButton
wait 0.5
screenshot $out/front-adopt-$size.png
press Canvas/CatSelectionPanel/ShopTab
press Canvas/CatSelectionPanel/LeftButton
frames 2
press Canvas/CatSelectionPanel/ShopView/SelectButton
wait-until Canvas/LevelSelectionPanel active 3
wait 0.5
screenshot $out/front-levels-$size.png
SCRIPT
  run "$size" "$tmp/front.scenario"
done
