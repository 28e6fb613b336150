# A demonstration trip's key script for the headless runner, different for every
# seed: charge the brakes, the main switch on, forward, two or three runs up
# notch by notch at the station's own pace, cruising, a service application to
# a stop, and Esc at the end. awk -v seed=N -f demokeys.awk
function key(dt, k) { t += dt; printf "%.1f %s\n", t, k }
BEGIN {
    srand(seed)
    t = 0
    print "0 Enter"
    print "0.5 1"
    key(45 + rand() * 40, "2")
    key(4 + rand() * 3, "Enter")
    key(1, "F10")
    for (i = 0; i < 5; i++) key(0.7, "F7")
    key(0.7, "F8")
    runs = 2 + int(rand() * 2)
    gap = 2.5 + rand() * 4
    for (r = 0; r < runs; r++) {
        notches = 12 + int(rand() * 16)
        for (k = 0; k < notches; k++) { key(gap, "F7"); key(0.7, "F8") }
        if (rand() < 0.5) { key(5, "Space"); key(20, "Space") }
        key(90 + rand() * 240, "F8")
        key(0.7, "F8")
        key(0.7, "F8")
        key(25, "F8")
        key(2, "5")
        key(5 + rand() * 4, "4")
        key(45 + rand() * 30, "2")
        key(15, "F7")
        if (r < runs - 1) { for (i = 0; i < 4; i++) key(0.7, "F7"); key(0.7, "F8") }
    }
    key(10, "Esc")
}
