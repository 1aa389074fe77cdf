#!/usr/bin/env bash
# Checks the include lines between FLOWCORE's rooms. The rooms stand in one
# order, foundation at the bottom and the store on top; a file includes
# headers of its own room and of the rooms below it, never of a room above,
# so the rooms form no circle. A room's internals (its src/ folder) are
# included by that room alone. The store includes no window header: what it
# needs from the programs above it comes through the host it declares
# (KvStoreHost), whose default implementation alone speaks to windows.
#
#   core_rooms.sh <core directory>
set -euo pipefail
core=${1:?usage: core_rooms.sh <core directory>}
rooms=(foundation attachments model mail store)

# Crossings still to be taken out, one "file -> header" a line: the model
# and the attachments find the database directory through the repository.
known=$(cat <<'LIST'
attachments/src/KvAttachmentProp.cpp -> store/KvFileRepository.h
attachments/src/KvFileRecord.cpp -> store/KvFileRepository.h
attachments/src/KvFileRecord.cpp -> store/KvStoreNames.h
attachments/src/KvURLRecord.cpp -> store/KvFileRepository.h
model/src/KvAgentPackage.cpp -> store/KvFileRepository.h
model/src/KvAgentRun.cpp -> store/KvFileRepository.h
model/src/KvRuntimeRootCopies.cpp -> store/KvFileRepository.h
LIST
)

rank() {
  local i
  for i in "${!rooms[@]}"; do [ "${rooms[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

status=0
for dir in "$core"/xebase/*/; do
  room=$(basename "$dir")
  r=$(rank "$room")
  if [ "$r" -lt 0 ]; then
    echo "xebase/$room is not one of the rooms (${rooms[*]})"
    status=1
    continue
  fi
  while IFS= read -r file; do
    rel=${file#"$core"/xebase/}
    while IFS= read -r header; do
      target=${header%%/*}
      t=$(rank "$target")
      line="$rel -> $header"
      if [[ $header == */src/* && $target != "$room" ]]; then
        echo "$line: the internals of $target are its own"
        status=1
      elif [ "$t" -gt "$r" ] && ! grep -qxF "$line" <<<"$known"; then
        echo "$line: $room includes $target, a room above it"
        status=1
      fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"xebase/\([^"]*\)".*|\1|p' "$file")
    if [ "$room" = store ] && [ "$rel" != store/src/KvStoreHost.cpp ] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"user/' "$file"; then
      echo "$rel: the store includes a window header"
      status=1
    fi
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

# A crossing taken out leaves the list.
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%% -> *}
  header=${line#* -> }
  if ! grep -qF "#include \"xebase/$header\"" "$core/xebase/$file" 2>/dev/null; then
    echo "$line is gone: take it off the list of known crossings"
    status=1
  fi
done <<<"$known"
exit $status
