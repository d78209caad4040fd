#!/usr/bin/env bash
# Installs jianli twice, with DESTDIR and from the Debian package that cpack
# builds, runs each installed binary through a short session, and checks the
# package with lintian when it is installed.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session=$'1\n1\n7\n王五\n男\n1988.08.08\n139\nww@example.org\n博士\n北京大学\n物理\n10\n产品经理\n沟通\n某厂\n2010\n产品\n备注\n2\n\n2\n\n9\n'

# Runs an installed jianli in a directory of its own and checks its listing.
try_session() {
  local program=$1 dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  (cd "$dir" && printf '%s' "$session" | "$program" > screens)
  grep -q '^|7       |王五' "$dir/screens" || { echo "$program: the listing lacks the resume" >&2; exit 1; }
  [[ ! -e "$dir/简历txt" ]] || { echo "$program: a data file nobody saved" >&2; exit 1; }
}

# Saves a resume with an installed jianli, and reads it with the jianli-data beside it.
try_companion() {
  local bin=$1 dir
  dir=$(mktemp -d "$work/data.XXXXXX")
  (cd "$dir" && printf '%s' "${session%9$'\n'}7"$'\n1\n\n9\n' | "$bin/jianli" > /dev/null)
  (cd "$dir" && "$bin/jianli-data" check > /dev/null) || { echo "$bin/jianli-data: check failed" >&2; exit 1; }
  local exported
  exported=$(cd "$dir" && "$bin/jianli-data" export) || { echo "$bin/jianli-data: export failed" >&2; exit 1; }
  grep -q '^1,7,王五,' <<<"$exported" || { echo "$bin/jianli-data: export lacks the resume" >&2; exit 1; }
  # The workbook libraries are opened at run time, not linked: they must be found.
  (cd "$dir" && "$bin/jianli-data" export --format xlsx -o 简历.xlsx) || { echo "$bin/jianli-data: no workbook" >&2; exit 1; }
  [[ $(head -c 2 "$dir/简历.xlsx") == PK ]] || { echo "$bin/jianli-data: the workbook is no zip" >&2; exit 1; }
  # And the reader's libraries, to import it again.
  (cd "$dir" && "$bin/jianli-data" import --into again 简历.xlsx 2> /dev/null) || { echo "$bin/jianli-data: the workbook does not import" >&2; exit 1; }
}

# Sources an installed bash completion and completes a subcommand with it.
try_completion() {
  local offered
  # complete -p says "complete -F FUNCTION jianli-data": the function bash would call.
  offered=$(bash --norc --noprofile -c 'source "$1" && read -r _ _ function _ < <(complete -p jianli-data) &&
    COMP_WORDS=(jianli-data exp) && COMP_CWORD=1 && "$function" && echo "${COMPREPLY[*]}"' completion "$1")
  [[ $offered == export ]] || { echo "$1: completes exp as '$offered', not export" >&2; exit 1; }
}

# The version the build gave the program: the project's.
version=$("$build/jianli-data" --version | sed 's/^jianli-data //')

# Renders an installed manual page, fails on any warning, and looks for a
# word; its header names the program's version.
try_manual() {
  local warnings
  warnings=$(MANWIDTH=80 man -l "$1" 2>&1 >/dev/null; zcat "$1" | groff -k -ww -z -man -Tutf8 2>&1)
  [[ -z $warnings ]] || { echo "$1: $warnings" >&2; exit 1; }
  local page
  page=$(MANWIDTH=80 man -l "$1" 2>/dev/null)
  grep -q "$2" <<<"$page"
  # The whole page is read before its first line is taken: head would close
  # the pipe early, and zcat, killed by SIGPIPE, would fail the pipeline.
  local header
  header=$(zcat "$1")
  header=${header%%$'\n'*}
  [[ $header == *" \"jianli $version\" "* ]] || { echo "$1: no version $version in its header: $header" >&2; exit 1; }
}

DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr > /dev/null
try_session "$work/destdir/usr/bin/jianli"
try_companion "$work/destdir/usr/bin"
try_manual "$work/destdir/usr/share/man/man1/jianli.1.gz" 简历管理系统
try_manual "$work/destdir/usr/share/man/man1/jianli-data.1.gz" jianli-data
try_completion "$work/destdir/usr/share/bash-completion/completions/jianli-data"

(cd "$build" && cpack -G DEB -B "$work/package" > /dev/null)
deb=$(ls "$work"/package/jianli_*.deb)
for field in Package Version Architecture Maintainer Section Depends Description; do
  value=$(dpkg-deb -f "$deb" "$field")
  [[ -n $value ]] || { echo "$deb: no $field" >&2; exit 1; }
  printf '%-12s %s\n' "$field:" "$(head -n 1 <<<"$value")"
done
[[ $(dpkg-deb -f "$deb" Package) == jianli ]]
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || { echo "$deb: not version $version" >&2; exit 1; }
[[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]]
# shlibdeps cannot see the libraries that the workbooks open: the build
# names them, at the versions their symbols files give for the functions called.
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in 'libxlsxwriter4 \(>= 1\.1\.4\)' 'libexpat1 \(>= 2\.0\.1\)' 'libzip4 \(>= 1\.0\)'; do
  grep -Eq "(^|, )$wanted(,|\$)" <<<"$depends" || { echo "$deb: Depends lacks $wanted: $depends" >&2; exit 1; }
done
grep -Eq '(^|, )libc6 ' <<<"$depends" || { echo "$deb: Depends lacks what shlibdeps found: $depends" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/bin/jianli$' <<<"$contents"
grep -q ' ./usr/share/man/man1/jianli.1.gz$' <<<"$contents"
grep -q ' ./usr/bin/jianli-data$' <<<"$contents"
grep -q ' ./usr/share/man/man1/jianli-data.1.gz$' <<<"$contents"
grep -q ' ./usr/share/bash-completion/completions/jianli-data$' <<<"$contents"
grep -q ' ./usr/share/doc/jianli/copyright$' <<<"$contents"
grep -q ' ./usr/share/doc/jianli/changelog.gz$' <<<"$contents"
# Debian's own checker, when it is installed: no error, warning or info tag.
if command -v lintian >/dev/null; then
  findings=$(lintian --info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [[ -z $findings ]] || { echo "lintian on $deb:" >&2; echo "$findings" >&2; exit 1; }
  echo "lintian: clean"
else
  echo "lintian not installed: the package is not checked by it"
fi
dpkg -x "$deb" "$work/root"
try_session "$work/root/usr/bin/jianli"
try_companion "$work/root/usr/bin"
try_manual "$work/root/usr/share/man/man1/jianli.1.gz" 简历管理系统
try_manual "$work/root/usr/share/man/man1/jianli-data.1.gz" jianli-data
try_completion "$work/root/usr/share/bash-completion/completions/jianli-data"
