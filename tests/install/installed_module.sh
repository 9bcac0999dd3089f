#!/usr/bin/env bash
# The module as it is installed: `cmake --install` into a temporary prefix, then hosts built
# against that prefix alone. A C host built with pkg-config drives every export down its error
# path under valgrind (each answers 0 and returns; no invalid access, no leak definitely lost) and
# connects on SQLite, and on PostgreSQL when COBRANCA_TEST_PG is set. A C++ host built with
# find_package hands a generator a screen made with the header alone. The installed command finds
# its library from the prefix.
# Arguments: build folder, source folder, build type.
set -euo pipefail
build=$1 source=$2 build_type=$3
for tool in valgrind pkg-config cc nm objdump readelf; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

lib=$(find "$prefix" -name 'libcobranca.so.0' | head -n 1)
[ -n "$lib" ] || { echo "libcobranca.so.0 not installed"; exit 1; }
libdir=$(dirname "$lib")
# grep reads the whole listing: with -q it would stop early and objdump's SIGPIPE fail the pipe.
objdump -p "$lib" | grep 'SONAME *libcobranca\.so\.0$' >/dev/null || { echo "SONAME is not libcobranca.so.0"; exit 1; }
for f in bin/cobranca include/cobranca/cobranca.h include/cobranca/ArquivoRemessa.h \
  share/man/man1/cobranca.1 share/doc/cobranca/cobranca.ini; do
  [ -e "$prefix/$f" ] || { echo "$f not installed"; exit 1; }
done
[ -e "$libdir/pkgconfig/cobranca.pc" ] && [ -e "$libdir/cmake/cobranca/cobrancaConfig.cmake" ] ||
  { echo "pkg-config file or CMake package missing"; exit 1; }
if [ "$build_type" = Release ] && readelf -S "$lib" | grep '\.debug_info' >/dev/null; then
  echo "a Release library carries debug information"; exit 1
fi
echo "installed: $(cd "$prefix" && find . -type f | wc -l) files, $(basename "$(readlink -f "$lib")")"

# The command finds the library beside it in the prefix and makes the database the hosts use.
"$prefix/bin/cobranca" init-db --db "$work/erp" >/dev/null

# The C host, against the installed header: every export's error path, then a session.
export PKG_CONFIG_PATH=$libdir/pkgconfig
# A C host needs no Qt: the library carries its own dependencies.
if pkg-config --cflags --libs cobranca | grep -i qt >/dev/null; then
  echo "pkg-config cobranca names Qt: $(pkg-config --cflags --libs cobranca)"; exit 1
fi
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror $(pkg-config --cflags cobranca) -o "$work/c_host" \
  "$source/tests/install/c_host.c" -ldl
mapfile -t exports < <(nm -D --defined-only "$lib" | awk '$3 ~ /^ex_/ {print $3}')
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    valgrind --quiet --error-exitcode=3 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite "$work/c_host" "$lib" "$1" "${exports[@]}" >"$work/c_host.out" 2>"$work/c_host.err" ||
    { cat "$work/c_host.out" "$work/c_host.err"; exit 1; }
}
run "$(printf 'DRIVER NAME=SQLite\nSERVER NAME=%s\nDEFAULT COMPANY=1' "$work/erp")"
# Each failure reached the person in the module's own words.
for message in "Pasta do banco de dados não informada." "Pasta do banco de dados não existe" \
  "DRIVER NAME desconhecido" "Não há tela gráfica" "Tela de remessa não informada." \
  "Tela de retorno não informada."; do
  grep -qF "$message" "$work/c_host.err" || { echo "C host: no \"$message\""; cat "$work/c_host.err"; exit 1; }
done
echo "C host (pkg-config), ${#exports[@]} generators and importers and the session exports: clean on SQLite"
# A display that is named but does not answer (a stale SSH session's): the screens' export answers
# 0 with the module's message and the host lives on, where Qt alone would abort the process.
display=99
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display" "$work/c_host" "$lib" "" \
  >"$work/c_host.out" 2>"$work/c_host.err" || { cat "$work/c_host.out" "$work/c_host.err"; exit 1; }
grep -qF "Ex_F_ArquivoRetorno without display -> 0" "$work/c_host.out" &&
  grep -qF "DISPLAY=:$display não responde" "$work/c_host.err" ||
  { echo "C host with DISPLAY=:$display:"; cat "$work/c_host.out" "$work/c_host.err"; exit 1; }
echo "C host with DISPLAY=:$display (no server): Ex_F_ArquivoRetorno answered 0, the host lived on"
if [ -n "${COBRANCA_TEST_PG:-}" ]; then
  run "$(printf 'DRIVER NAME=PG\nSERVER NAME=%s\nDEFAULT COMPANY=1' "$COBRANCA_TEST_PG")"
  echo "C host: clean on PostgreSQL"
fi

# The C++ host, with find_package.
cmake -S "$source/tests/install" -B "$work/cpp" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cpp" >/dev/null
mkdir "$work/out"
"$work/cpp/cpp_host" "$work/out" >"$work/cpp_host.out" 2>&1 || { cat "$work/cpp_host.out"; exit 1; }
echo "C++ host (find_package): every generator error path answered"
