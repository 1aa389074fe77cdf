#!/usr/bin/env bash
# Checks that no program or library of the installation directory is linked,
# directly or through other libraries of that directory, to two modules that
# export the same symbol. Such a pair links without a word and the first one
# loaded answers every caller, so one of two implementations silently goes
# unused. Weak symbols (inline functions, templates) may repeat.
#
#   exports_once.sh <bin directory>
set -euo pipefail
bin=${1:?usage: exports_once.sh <bin directory>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What every module exports and needs, by file name.
modules=()
for f in "$bin"/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | tr -d '\0')" = $'\x7fELF' ] || continue
  m=$(basename "$f")
  modules+=("$m")
  # Strong definitions only. A program's copy of a library's data (a copy
  # relocation) is that library's symbol, not a second one; the linker's
  # own markers are in every program.
  readelf -rW "$f" | awk '$3 ~ /_COPY$/ {print $5}' | sed 's/@.*//' | sort -u >"$work/$m.copies"
  nm -D --defined-only "$f" \
    | awk '$2 ~ /^[TDBR]$/ && $3 !~ /@/ && $3 !~ /^(_edata|_end|__bss_start|_init|_fini|_IO_stdin_used)$/ {print $3}' \
    | sort -u | comm -23 - "$work/$m.copies" >"$work/$m.exports"
  readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$work/$m.needed"
done

status=0
for m in "${modules[@]}"; do
  # The module and the modules of this directory it loads with it.
  closure=("$m")
  i=0
  while [ $i -lt ${#closure[@]} ]; do
    while read -r n; do
      [ -f "$work/$n.exports" ] || continue
      case " ${closure[*]} " in *" $n "*) ;; *) closure+=("$n") ;; esac
    done <"$work/${closure[$i]}.needed"
    i=$((i + 1))
  done
  [ ${#closure[@]} -gt 1 ] || continue
  twice=$(for c in "${closure[@]}"; do sed "s/\$/ $c/" "$work/$c.exports"; done \
    | sort | awk '{if ($1 == last) {print $1 ": " where " " $2} last = $1; where = $2}')
  if [ -n "$twice" ]; then
    echo "$m loads modules that export the same symbol:"
    echo "$twice" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "${#modules[@]} modules: every exported symbol is defined once in what each loads"
exit $status
