#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the prefix elsewhere and runs
# the installed game headless from an unrelated folder with no asset override:
# a binary that leaned on a path of the build tree would not find its scenes.
# Then the installed launcher entry and metadata must pass the validators.
set -euo pipefail
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mv "$scratch/prefix" "$scratch/moved"
prefix=$scratch/moved
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
unset HOUSECAT_ASSETS
for f in bin/housecat share/housecat/scenes/build.json share/applications/io.housecat.game.desktop \
         share/metainfo/io.housecat.game.metainfo.xml share/icons/hicolor/256x256/apps/io.housecat.game.png \
         share/doc/housecat/copyright share/man/man6/housecat.6.gz; do
  [[ -e "$prefix/$f" ]] || { echo "install_test: $f was not installed" >&2; exit 1; }
done
if grep -qaF "$source/assets" "$prefix/bin/housecat"; then
  echo "install_test: the installed binary names the source tree's assets ($source/assets)" >&2
  exit 1
fi
"$prefix/bin/housecat" --version
"$prefix/bin/housecat" --headless --scene Demo --data-dir "$scratch/data" --script "$source/tools/demo.scenario"
desktop-file-validate "$prefix/share/applications/io.housecat.game.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/io.housecat.game.metainfo.xml"
echo "install_test: installed, moved and ran from $prefix"
