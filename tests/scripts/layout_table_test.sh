#!/usr/bin/env bash
# The table of capabilities in docs/architecture.md names exactly the folders the tree has:
# each layer's capability folders under src/page, src/components, src/controller and src/state,
# and no file left loose beside them.
set -euo pipefail
root="${1:?source dir}"
doc="$root/docs/architecture.md"
table="$(sed -n '/<!-- layout-table -->/,/<!-- \/layout-table -->/p' "$doc" | grep '^| `')"
[ -n "$table" ] || { echo "no layout table in $doc"; exit 1; }
status=0
col=4
for layer in page components controller state; do
  want="$(echo "$table" | awk -F'|' -v c=$col '{ gsub(/[ `\/]/, "", $c); if ($c != "-" && $c != "") print $c }' | sort)"
  have="$(find "$root/src/$layer" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)"
  if [ "$want" != "$have" ]; then
    echo "src/$layer: the table says [$(echo $want)], the tree has [$(echo $have)]"
    status=1
  fi
  loose="$(find "$root/src/$layer" -mindepth 1 -maxdepth 1 -type f -printf '%f\n')"
  if [ -n "$loose" ]; then
    echo "src/$layer holds files outside a capability folder: $(echo $loose)"
    status=1
  fi
  col=$((col + 1))
done
# A capability folder of components/ or controller/ stays small enough to read (60 files at most),
# and a folder says what it is for, not what kind of code it holds.
for d in $(find "$root/src/components" "$root/src/controller" "$root/src/page" "$root/src/state" -mindepth 1 -type d); do
  n=$(find "$d" -maxdepth 1 -type f | wc -l)
  if [ "$n" -gt 60 ]; then
    echo "${d#$root/} holds $n files"
    status=1
  fi
  case "$(basename "$d")" in
    dialogs|dialog|widgets|widget|components|controls|pages|views|misc|common|helpers|utils)
      echo "${d#$root/} is named after a kind of code, not a capability"
      status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "layout table matches the tree"
exit $status
