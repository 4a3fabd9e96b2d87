#!/usr/bin/env bash
# Checks that THIRD_PARTY.md names every library the builds link.
#   check_third_party.sh linux EXECUTABLE   every shared library the executable itself needs
#   check_third_party.sh list LIBRARIES.txt every library a static build's list names (first
#                                           field of each line; # starts a comment)
# Prints each library it could not find and exits 1 if there was one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
notices="$root/THIRD_PARTY.md"
[ -f "$notices" ] || { echo "no $notices" >&2; exit 1; }

case "${1:-}" in
  linux)
    exe=${2:?usage: $0 linux EXECUTABLE}
    # The dynamic section's NEEDED entries: what the executable links, not what those load.
    mapfile -t names < <(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ ${#names[@]} -gt 0 ] || { echo "$exe: no dynamic links found" >&2; exit 1; }
    ;;
  list)
    list=${2:?usage: $0 list LIBRARIES.txt}
    mapfile -t names < <(sed -e 's/#.*//' "$list" | awk -F'[|,\t]' 'NF && $1 ~ /[^ ]/ {gsub(/^ +| +$/, "", $1); print $1}')
    [ ${#names[@]} -gt 0 ] || { echo "$list: names no library" >&2; exit 1; }
    ;;
  *)
    echo "usage: $0 linux EXECUTABLE | list LIBRARIES.txt" >&2
    exit 2
    ;;
esac

missing=0
for name in "${names[@]}"; do
  if ! grep -qF -- "$name" "$notices"; then
    echo "THIRD_PARTY.md does not name $name" >&2
    missing=1
  fi
done
[ $missing -eq 0 ] && echo "THIRD_PARTY.md names all ${#names[@]} libraries"
exit $missing
