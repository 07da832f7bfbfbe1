# Reads a window run's trace: the display frames the frame thread reached only after
# the next retrace had begun (caught up in a row, never shown), and the frames
# presented. Retrace n begins at line 449 n + 412 of 800-dot lines at 25.175 MHz.
$1 == "display" {
    displays++
    next_retrace = (($2 + 1) * 449 + 412) * 32000000 / 1007 / 1e9
    if ($3 >= next_retrace) missed++
}
$1 == "presented" { presented++ }
END { printf "displays=%d missed=%d presented=%d\n", displays, missed, presented }
