#!/usr/bin/env bash
# The install as a user makes it: `cmake --install` into a folder of its own
# gives the three programs, their manual pages and the README; the installed
# programs run from there; each page reads in man without a warning and names
# every option its program's --help lists, tebra's every setting and command
# key of the README's tables, tebra-script's every script line.
set -euo pipefail
build=$1
root=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tebra bin/tebra-script bin/tebra-shot share/man/man1/tebra.1.gz share/man/man1/tebra-script.1.gz \
  share/man/man1/tebra-shot.1.gz share/doc/tebra/README.md; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

bin=$prefix/bin
"$bin/tebra" --version </dev/null | grep -q '^TEBRA 1' || fail "the installed tebra does not give its version"
"$bin/tebra-script" --help | grep -q 'usage: tebra-script' || fail "the installed tebra-script does not give its usage"
printf 'hello\r\n' >"$prefix/art.txt"
(cd "$prefix" && "$bin/tebra-shot" art.txt art.png) || fail "the installed tebra-shot wrote no picture"
[ "$(head -c 8 "$prefix/art.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "art.png is no PNG"

for page in tebra tebra-script tebra-shot; do
  file=$prefix/share/man/man1/$page.1.gz
  [ -f "$file" ] || continue
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page.1: $warnings"
  text=$(MANWIDTH=200 man -E UTF-8 -l "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || fail "$page.1 has no section $section"
  done
  for option in $("$bin/$page" --help </dev/null | grep -o -- '--[a-z0-9]*' | grep -v '^--$' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "$page.1 does not name $option, which its --help lists"
  done
done
tebra=$(MANWIDTH=200 man -E UTF-8 -l "$prefix/share/man/man1/tebra.1.gz" 2>/dev/null)
settings=$(sed -n '/^### Settings (environment variables)/,/^### /p' "$root/README.md" | grep -o 'TEBRA_[A-Z_]*' | sort -u)
[ -n "$settings" ] || fail "no settings found in the README"
for name in $settings; do
  grep -q "$name" <<<"$tebra" || fail "tebra.1 does not name $name, which the README's settings list"
done
for name in $(grep -o 'TEBRA_[A-Z_]*' <<<"$tebra" | sort -u); do
  grep -qx "$name" <<<"$settings" || fail "tebra.1 names $name, which the README's settings do not list"
done

# Every key of the README's table of commands, in tebra's --help and its page.
help=$("$bin/tebra" --help </dev/null)
keys=$(sed -n '/^Commands in dot mode and line mode/,/^Cut, paste/p' "$root/README.md" | grep '^| ' | grep -v '^| Key |' |
  cut -d'|' -f2 | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$' || true)
[ -n "$keys" ] || fail "no keys found in the README's table of commands"
while IFS= read -r key; do
  pattern="(^|[ ,(])$(sed 's/[.+]/\\&/g' <<<"$key")([ ,);]|$)"
  grep -qE -- "$pattern" <<<"$help" || fail "tebra --help does not list the key $key"
  grep -qE -- "$pattern" <<<"$tebra" || fail "tebra.1 does not list the key $key"
done <<<"$keys"

# Every line of the README's table of script lines in tebra-script's page.
script=$(MANWIDTH=200 man -E UTF-8 -l "$prefix/share/man/man1/tebra-script.1.gz" 2>/dev/null)
lines=$(sed -n '/^Input lines:/,/^`dump/p' "$root/README.md" | grep -o '^| `[a-z]*' | cut -c4- | sort -u)
[ -n "$lines" ] || fail "no script lines found in the README"
for word in $lines dump shot; do
  grep -qE "^ +$word( |$)" <<<"$script" || fail "tebra-script.1 does not give the script line $word"
done

exit $((failures > 0))
