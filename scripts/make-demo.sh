#!/usr/bin/env bash
# Makes a demo game folder (default: demo/ in the repository) with a dozen
# level files and a "LevelList.ini" with two game modes. Running it again
# gives the same level files and keeps a LevelList.ini edited meanwhile.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="${1:-$root/demo}"

# name and title of each level
levels=(
    "castle1.qlv:Castle"
    "castle2.qlv:Castle Keep"
    "bridge.qlv:The Bridge"
    "canyon.qlv:Red Canyon"
    "dunes.qlv:Dunes"
    "foundry.qlv:Foundry"
    "glacier.qlv:Glacier"
    "harbour.qlv:Harbour"
    "lava.qlv:Lava Pits"
    "mines.qlv:Old Mines"
    "ruins.qlv:Ruins"
    "tower.qlv:Fortress of the Seven Winds"
)

# A level file of 512 bytes: a header whose 32-byte title field at offset
# 188 holds the title padded with NUL bytes, then an empty map.
write_level() {
    local path="$1" title="$2"
    {
        printf 'QLV\0demo'
        head -c 180 /dev/zero
        printf '%s' "$title"
        head -c $((32 - ${#title})) /dev/zero
        head -c 292 /dev/zero | tr '\0' '.'
    } >"$path.tmp"
    mv "$path.tmp" "$path"
}

mkdir -p "$demo"
for level in "${levels[@]}"; do
    write_level "$demo/${level%%:*}" "${level#*:}"
done

if [ ! -e "$demo/LevelList.ini" ]; then
    printf '%s\r\n' \
        '[CTF]' '001=castle1.qlv' '002=bridge.qlv' '003=canyon.qlv' '004=harbour.qlv' '005=tower.qlv' \
        '' \
        '[Race]' '001=dunes.qlv' '002=glacier.qlv' '003=lava.qlv' '004=castle2.qlv' \
        >"$demo/LevelList.ini"
fi
