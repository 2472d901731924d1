# The program's windows on a Wayland compositor, read from the client's own
# protocol log (WAYLAND_DEBUG=client): prints "shown<TAB>TITLE" for each
# top-level window that has a role and a title, and "focus<TAB>TITLE" for the
# one that holds the keyboard. Surfaces get their roles and titles in the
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
/-> xdg_toplevel@[0-9]+\.destroy\(/ { delete title[toplevel_surface[number_after($0, "-> xdg_toplevel@")]] }
/-> wl_surface@[0-9]+\.destroy\(/ { delete title[number_after($0, "-> wl_surface@")] }
/ wl_keyboard@[0-9]+\.enter\(/ { focus = number_after($0, "wl_surface@") }
/ wl_keyboard@[0-9]+\.leave\(/ { if (number_after($0, "wl_surface@") == focus) focus = "" }
END {
  for (surface in title) print "shown\t" title[surface]
  if (focus != "" && (focus in title)) print "focus\t" title[focus]
}
