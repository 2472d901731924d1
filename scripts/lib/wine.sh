# Wine for the tests of the Windows programs. Sourced by the test scripts,
# after exit.sh.
#
# use_wine_prefix PREFIX [DLL_OVERRIDE...]: wine runs in the prefix PREFIX,
# quietly, without offering to install its .NET and HTML add-ons (mscoree,
# mshtml), and with each further DLL_OVERRIDE given (winemenubuilder.exe=d
# keeps the Start-menu entries a program makes out of the desktop menu of
# whoever runs the tests). The script's exit ends its wine server.
# start_wine_server: a persistent wine server for the prefix, so that the
# prefix's background services start once, not anew for every program.
# stop_wine_server: ends the server and every wine process of the prefix.
# make_wine_prefix: makes the prefix, or brings one made before up to date.
# A prefix that a test makes once and keeps for the next run, with the
# settings it needs, is marked ready when it is complete:
# mark_wine_prefix_ready waits for the wine server that made it to end (so
# that everything is written) and marks it; wine_prefix_ready tells whether
# it is.

wine=/usr/lib/wine
wine_prefix_used=""

use_wine_prefix() {
  local prefix=$1 override overrides="mscoree,mshtml="
  shift
  for override in "$@"; do overrides+=";$override"; done
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=$overrides
  wine_prefix_used=yes
}

start_wine_server() {
  mkdir -p "$WINEPREFIX"
  "$wine/wineserver" -p
}

stop_wine_server() {
  "$wine/wineserver" -k 2>/dev/null || true
  "$wine/wineserver" -w 2>/dev/null || true
}

make_wine_prefix() {
  mkdir -p "$WINEPREFIX"
  "$wine/wine64" wineboot --init >/dev/null 2>&1
}

wine_prefix_ready() { [ -f "$WINEPREFIX/.altrova-ready" ]; }

mark_wine_prefix_ready() {
  "$wine/wineserver" -w
  touch "$WINEPREFIX/.altrova-ready"
}

at_exit '[ -z "$wine_prefix_used" ] || stop_wine_server'
