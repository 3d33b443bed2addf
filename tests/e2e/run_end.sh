# The last line of a start that went on to its end: "ok." without trouble;
# after trouble (status 1) this one, and no "ok." at all. Sourced.
trouble_end='Ende mit Fehlern (Rückgabewert 1), siehe oben.'
