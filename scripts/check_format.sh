#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says, without changing any.
# Prints the files that would change and how many; exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check_format: $format is not installed (scripts/deps.sh installs it)." >&2
  exit 1
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h')
unformatted=()
for f in "${files[@]}"; do
  "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done

if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check_format: all ${#files[@]} C++ files are formatted"
  exit 0
fi
printf '  %s\n' "${unformatted[@]}"
echo "check_format: ${#unformatted[@]} of ${#files[@]} C++ files would change; run $format -i on them" >&2
exit 1
