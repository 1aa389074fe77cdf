#!/usr/bin/env bash
# Checks the include lines between FLOWCORE's rooms. The rooms stand in one
# order, foundation at the bottom and the store on top; a file includes
# headers of its own room and of the rooms below it, never of a room above,
# so the rooms form no circle. A room's internals (its src/ folder) are
# included by that room alone. The store includes no window header: what it
# needs from the programs above it comes through the host it declares
# (KvStoreHost), whose default implementation alone speaks to windows.
# Outside core, nothing includes a room's internals.
#
#   core_rooms.sh <core directory>
set -euo pipefail
core=${1:?usage: core_rooms.sh <core directory>}
rooms=(foundation attachments model mail store)

declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done

status=0
for dir in "$core"/xebase/*/; do
  room=$(basename "$dir")
  if [ -z "${rank[$room]+x}" ]; then
    echo "xebase/$room is not one of the rooms (${rooms[*]})"
    status=1
  fi
done

# Every include line of a room's file, as "room/path:xebase/header".
while IFS= read -r found; do
  rel=${found%%:*}
  header=${found#*:}
  room=${rel%%/*}
  target=${header%%/*}
  [ -n "${rank[$room]+x}" ] || continue
  line="$rel -> $header"
  if [[ $header == */src/* && $target != "$room" ]]; then
    echo "$line: the internals of $target are its own"
    status=1
  elif [ -z "${rank[$target]+x}" ]; then
    echo "$line: $target is not a room"
    status=1
  elif [ "${rank[$target]}" -gt "${rank[$room]}" ]; then
    echo "$line: $room includes $target, a room above it"
    status=1
  fi
done < <(cd "$core/xebase" && grep -rE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"xebase/' . \
         | sed -n 's|^\./\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*"xebase/\([^"]*\)".*|\1:\2|p')

while IFS= read -r file; do
  [ "$file" = store/src/KvStoreHost.cpp ] && continue
  echo "$file: the store includes a window header"
  status=1
done < <(cd "$core/xebase" && grep -rlE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"user/' store | sort)

# Outside FLOWCORE, code includes the rooms' public headers only; the
# library's own tests, fuzz targets and benchmarks may reach its internals.
while IFS= read -r file; do
  echo "$file: includes the internals of a room of xebase"
  status=1
done < <(cd "$core/.." && grep -rlE --include='*.h' --include='*.cpp' --exclude-dir=build --exclude-dir=.git \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"xebase/[^/"]*/src/' . \
         | sed 's|^\./||' | grep -vE '^(core/(xebase|tests|fuzz)|bench)/' | sort)

exit $status
