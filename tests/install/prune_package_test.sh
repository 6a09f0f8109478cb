#!/usr/bin/env bash
# The packaged tree keeps what the build's manifest lists and loses the rest: a compiled pattern
# whose source was deleted, and the folder a deleted sheet leaves empty.
# Usage: prune_package_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wingbeat-prune-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree=$scratch/spriteBuilder
mkdir -p "$tree/img/game" "$tree/img/gone"
touch "$tree/Welcome.ccbi" "$tree/pillar_deleted.ccbi" "$tree/img/game/game1.png" \
  "$tree/img/gone/old.png" "$tree/with space.ccbi"
printf '%s\n' Welcome.ccbi img/game/game1.png "with space.ccbi" >"$scratch/manifest.txt"

cmake -DPACKAGE="$tree" -DMANIFEST="$scratch/manifest.txt" -DSTAMP="$scratch/stamp" \
  -P "$source_dir/cmake/PrunePackage.cmake" >"$scratch/log.txt" || { cat "$scratch/log.txt"; fail "pruning"; }

[[ -f $tree/Welcome.ccbi && -f $tree/img/game/game1.png && -f "$tree/with space.ccbi" ]] ||
  fail "a listed file was removed"
[[ ! -e $tree/pillar_deleted.ccbi ]] || fail "the deleted pattern's compiled file stayed"
[[ ! -e $tree/img/gone ]] || fail "the emptied folder stayed"
grep -q "pillar_deleted.ccbi" "$scratch/log.txt" || fail "the removal was not reported"
[[ -f $scratch/stamp ]] || fail "no stamp"
echo "pruned: $(grep -c Removing "$scratch/log.txt") files"
