# The program's windows on a Wayland compositor, read from the client's own
# protocol log (WAYLAND_DEBUG=client): prints "shown<TAB>TITLE" for each
# top-level window that has a role and a title, "size<TAB>TITLE<TAB>W H" for
# its window geometry as last set (logical pixels, with any title bar Qt
# draws), "focus<TAB>TITLE" for the one that holds the keyboard,
# "pointer<TAB>TITLE" for the one under the pointer, and "decorated<TAB>server"
# when the compositor draws the title bars. Surfaces get their roles and titles in the
# client's requests ("->"); the keyboard enters and leaves them in the
# compositor's events. Object numbers are used again once freed, so a new
# role or title replaces what the number meant before.
function number_after(text, prefix) {
  if (!match(text, prefix "[0-9]+")) return ""
  return substr(text, RSTART + length(prefix), RLENGTH - length(prefix))
}
/-> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
  role_surface[number_after($0, "new id xdg_surface@")] = number_after($0, ", wl_surface@")
}
/-> xdg_surface@[0-9]+\.get_toplevel\(/ {
  toplevel_surface[number_after($0, "new id xdg_toplevel@")] = role_surface[number_after($0, "-> xdg_surface@")]
}
/-> xdg_toplevel@[0-9]+\.set_title\(/ {
  text = $0
  sub(/.*\.set_title\("/, "", text)
  sub(/"\)$/, "", text)
  title[toplevel_surface[number_after($0, "-> xdg_toplevel@")]] = text
}
/-> xdg_surface@[0-9]+\.set_window_geometry\(/ {
  text = $0
  sub(/.*\.set_window_geometry\([^,]*, [^,]*, /, "", text)
  sub(/\)$/, "", text)
  sub(/, /, " ", text)
  geometry[role_surface[number_after($0, "-> xdg_surface@")]] = text
}
/ zxdg_toplevel_decoration_v1@[0-9]+\.configure\(2\)/ { server_side = 1 }
/ wl_pointer@[0-9]+\.enter\(/ { pointer = number_after($0, "wl_surface@") }
/ wl_pointer@[0-9]+\.leave\(/ { if (number_after($0, "wl_surface@") == pointer) pointer = "" }
/-> xdg_toplevel@[0-9]+\.destroy\(/ { delete title[toplevel_surface[number_after($0, "-> xdg_toplevel@")]] }
/-> wl_surface@[0-9]+\.destroy\(/ {
  delete title[number_after($0, "-> wl_surface@")]
  delete geometry[number_after($0, "-> wl_surface@")]
}
/ wl_keyboard@[0-9]+\.enter\(/ { focus = number_after($0, "wl_surface@") }
/ wl_keyboard@[0-9]+\.leave\(/ { if (number_after($0, "wl_surface@") == focus) focus = "" }
END {
  for (surface in title) {
    print "shown\t" title[surface]
    if (surface in geometry) print "size\t" title[surface] "\t" geometry[surface]
  }
  if (pointer != "" && (pointer in title)) print "pointer\t" title[pointer]
  if (server_side) print "decorated\tserver"
  if (focus != "" && (focus in title)) print "focus\t" title[focus]
}
