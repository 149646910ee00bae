#!/usr/bin/env bash
# The batch planner on small sources: two pages with a helper of one name (in their anonymous
# namespaces) never share a batch, while a page and the file that defines the header's function
# of that name do; a page whose constant shadows a header's stays apart from a page that uses the
# header's, and a page's helper from a file that brings a namespace with that name into its own,
# also where the name is in that namespace by a header's using declaration that another file of
# the batch includes.
# Then the batches compile, each as one file. With a cap on lines, no batch of two or more
# sources holds more than the cap, and every source is in one batch.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
python="${1:-python3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%s\n' tests/unity_plan/a_page.cc tests/unity_plan/b_page.cc tests/unity_plan/c_page.cc \
  tests/unity_plan/d_widgets.cc tests/unity_plan/e_page.cc tests/unity_plan/f_page.cc \
  tests/unity_plan/g_model.cc tests/unity_plan/h_page.cc tests/unity_plan/i_cards.cc \
  tests/unity_plan/j_tab.cc tests/unity_plan/k_chart.cc >"$work/sources"
"$python" "$root/scripts/unity-clashes" --plan 12 "$work/sources" "$work/batches" >/dev/null
batch_of() { grep -l "$1" "$work"/batches/batch_*.cc; }
fail=0
if [ "$(batch_of a_page.cc)" = "$(batch_of b_page.cc)" ]; then
  echo "a_page.cc and b_page.cc share a batch; both define spinner()"; fail=1
fi
if [ "$(batch_of a_page.cc)" != "$(batch_of d_widgets.cc)" ]; then
  echo "d_widgets.cc got a batch of its own; its spinner(int) is the header's"; fail=1
fi
if [ "$(batch_of a_page.cc)" != "$(batch_of c_page.cc)" ]; then
  echo "c_page.cc got a batch of its own; it shares no name"; fail=1
fi
if [ "$(batch_of e_page.cc)" = "$(batch_of f_page.cc)" ]; then
  echo "e_page.cc and f_page.cc share a batch; kGreen means two things there"; fail=1
fi
if [ "$(batch_of g_model.cc)" = "$(batch_of h_page.cc)" ]; then
  echo "g_model.cc and h_page.cc share a batch; text() means two things there"; fail=1
fi
if [ "$(batch_of i_cards.cc)" = "$(batch_of k_chart.cc)" ] &&
  [ "$(batch_of j_tab.cc)" = "$(batch_of k_chart.cc)" ]; then
  echo "k_chart.cc shares a batch with i_cards.cc and j_tab.cc; rect() means two things there"
  fail=1
fi
for batch in "$work"/batches/batch_*.cc; do
  c++ -std=c++20 -fsyntax-only -Wall -Werror -I"$root" "$batch" || { echo "$batch fails"; fail=1; }
done
"$python" "$root/scripts/unity-clashes" --plan 12 "$work/sources" "$work/capped" 40 >/dev/null
for batch in "$work"/capped/batch_*.cc; do
  members="$(sed -n 's/^#include "\(.*\)"$/\1/p' "$batch")"
  lines=0
  for member in $members; do lines=$((lines + $(wc -l <"$root/$member"))); done
  if [ "$(echo "$members" | wc -l)" -gt 1 ] && [ "$lines" -gt 40 ]; then
    echo "$batch holds $lines lines, over the cap of 40"; fail=1
  fi
done
if [ "$(cat "$work"/capped/batch_*.cc | sort)" != "$(sed 's/.*/#include "&"/' "$work/sources" | sort)" ]; then
  echo "the capped plan does not hold every source once"; fail=1
fi
if [ "$(ls "$work"/capped/batch_*.cc | wc -l)" -le "$(ls "$work"/batches/batch_*.cc | wc -l)" ]; then
  echo "the cap of 40 lines made no more batches"; fail=1
fi
exit $fail
