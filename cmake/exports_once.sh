#!/usr/bin/env bash
# Checks that no program or library of the installation directory is linked,
# directly or through other libraries of that directory, to two modules that
# export the same symbol. Such a pair links without a word and the first one
# loaded answers every caller, so one of two implementations silently goes
# unused. Weak symbols (inline functions, templates) may repeat.
#
#   exports_once.sh <bin directory>
#
# One readelf lists every module and one awk reads the listing: a process or
# two per module cost far more than the reading on a loaded machine.
set -euo pipefail
export LC_ALL=C
bin=${1:?usage: exports_once.sh <bin directory>}

files=()
for f in "$bin"/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | tr -d '\0')" = $'\x7fELF' ] && files+=("$f")
done
[ ${#files[@]} -gt 0 ] || { echo "no modules in $bin"; exit 1; }

# readelf names the file before each listing only when it lists several; the
# dynamic section and the relocations come before the symbols of each file.
readelf -W -d -r --dyn-syms "${files[@]}" | awk -v first="${files[0]##*/}" '
  function module(path) { sub(/.*\//, "", path); return path }
  BEGIN { m = first; count = 0 }
  /^File: / { m = module($2); next }
  # Each module once, in the order listed.
  !(m in known) { known[m] = 1; order[++count] = m }
  /\(NEEDED\)/ {
    n = $0; sub(/.*\[/, "", n); sub(/\].*/, "", n)
    needs[m] = needs[m] " " n; next
  }
  # A program'"'"'s copy of a library'"'"'s data (a copy relocation) is that
  # library'"'"'s symbol, not a second one.
  $3 ~ /_COPY$/ { c = $5; sub(/@.*/, "", c); copied[m, c] = 1; next }
  # Strong definitions only; the linker'"'"'s own markers are in every program.
  $1 ~ /^[0-9]+:$/ && NF >= 8 && $5 == "GLOBAL" && $7 != "UND" && $7 != "ABS" \
    && $4 ~ /^(FUNC|OBJECT|NOTYPE|TLS)$/ && $8 !~ /@/ \
    && $8 !~ /^(_edata|_end|__bss_start|_init|_fini|_IO_stdin_used)$/ \
    && !((m, $8) in copied) && !((m, $8) in listed) {
    listed[m, $8] = 1; exports[m] = exports[m] " " $8
  }
  END {
    status = 0
    for (i = 1; i <= count; i++) {
      top = order[i]
      # The module and the modules of this directory it loads with it.
      split("", inside); inside[top] = 1; queue[1] = top; size = 1
      for (j = 1; j <= size; j++) {
        k = split(needs[queue[j]], deps, " ")
        for (d = 1; d <= k; d++)
          if ((deps[d] in known) && !(deps[d] in inside)) { inside[deps[d]] = 1; queue[++size] = deps[d] }
      }
      if (size < 2) continue
      split("", owner); report = ""
      for (j = 1; j <= size; j++) {
        k = split(exports[queue[j]], syms, " ")
        for (s = 1; s <= k; s++) {
          if (syms[s] in owner) report = report "  " syms[s] ": " owner[syms[s]] " " queue[j] "\n"
          else owner[syms[s]] = queue[j]
        }
      }
      if (report != "") {
        printf "%s loads modules that export the same symbol:\n%s", top, report
        status = 1
      }
    }
    if (status == 0) printf "%d modules: every exported symbol is defined once in what each loads\n", count
    exit status
  }'
