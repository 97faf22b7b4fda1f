#!/bin/sh
# Pictures of the eight cat templates side by side, for judging their looks:
#   tools/animation/cat-lineup.sh [OUT.png] [housecat binary]
# The line-up scene is written to a scratch copy of the assets, so it never
# ships with the game.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-/tmp/cats-lineup.png}
bin=${2:-$root/build/debug/src/app/housecat}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/assets" "$scratch/assets"
python3 - "$scratch/assets/scenes/CatLineup.json" <<'PY'
import json, sys
objs = [
    {"name": "MainCamera", "tag": "MainCamera", "position": [0, 0.8, -3.7], "rotation": [8, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 45, "skyTopColor": "#BFD9F0", "skyHorizonColor": "#F8EBD8"}]},
    {"name": "Sun", "rotation": [45, -35, 0],
     "components": [{"type": "Light", "color": "#FFF4E0", "intensity": 1.1, "shadows": True, "shadowStrength": 0.45}]},
    {"name": "Floor", "tag": "Ground", "position": [0, -0.1, 0], "scale": [12, 0.2, 8],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#D8B48A", "castShadows": False},
                    {"type": "BoxCollider"}]},
]
for i in range(8):
    objs.append({"template": "Prefabs/Cat%d" % (i + 1), "name": "Cat%d" % (i + 1),
                 "position": [(i - 3.5) * 0.62, 0, 0], "rotation": [0, 200, 0]})
json.dump({"objects": objs}, open(sys.argv[1], "w"), indent=1)
PY
data=$(mktemp -d)
HOUSECAT_ASSETS="$scratch/assets" SDL_VIDEODRIVER=offscreen "$bin" --data-dir "$data" --scene CatLineup \
  --frames 40 --screenshot-at 0.5 "$out"
rm -rf "$data"
echo "$out"
