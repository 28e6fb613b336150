// Placeholder drawing steps of the track display, drawing nothing: the strip's
// arithmetic and indices run without them until trackdraw.cpp replaces this file.
#include "sim/cab/track.h"

namespace vodim {

void trackpagebegin(bool) {}
void trackpagedone() {}
void trackpagekeep() {}
void trackmovestrip(int16_t, int) {}
void trackprofilewindow(bool) {}
void trackprofiledone() {}
void trackprofilemoveto(int32_t, int32_t) {}
void trackprofilelineto(int32_t, int32_t) {}
void trackdrawlabel(int) {}
void trackbandmoveto(int32_t, int32_t) {}
void trackbandlineto(int32_t, int32_t) {}
// Without a picture there is nothing to scan: the line is taken to lie on the
// row just below the scan's start, where a drawn strip has it.
int32_t trackfindprofile(int32_t y) { return y + 1; }
void trackbandclose(bool) {}
void trackcurvemoveto(int32_t, int32_t) {}
void trackcurvelineto(int32_t, int32_t) {}
void trackdrawstation(int) {}
void trackdrawsignal(int) {}
void trackdrawlimitstart(int) {}
void trackdrawlimitend(int) {}
void trackdrawpost(int) {}

}  // namespace vodim
