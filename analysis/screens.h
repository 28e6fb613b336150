// itogan's text screens: the frame and the centred line they are made of, the
// analysis screen with its running count, the incomplete-record screen, the key
// line with the short report, and the printer screen that prints the full report.
#pragma once

#include <cstdint>

#include "results/pass.h"
#include "results/results.h"

namespace itogan {

// Text colours of the console (the frames' attribute is the kit's, white on blue).
enum Colour { kBlue = 1, kGreen = 2, kLightGrey = 7, kWhite = 15 };

// The kit's double frame over (left, top)–(right, bottom), 1-based screen cells,
// in the kit's attribute, the title centred in its upper edge as the analysis
// centres (an odd blank on the left); leaves the text window on the inside with
// the frame's attribute for what is written next.
void drawframe(int left, int top, int right, int bottom, const char* title);
// Writes the text centred in the text window on the cursor's row (an odd blank
// on the left), then "\n\r" when lineend is set.
void centreline(const char* text, bool lineend);

void analysisscreen();
// The count of samples read, between the two words of the analysis screen.
void showcount(int32_t samples);
// The count as kCountFormat ("%6.0ld") prints it: right in six places, no digit
// for 0. Made without the C library's formatter, which cost more than the rest
// of a sample's analysis: the count is shown after every sample.
void counttext(int32_t samples, char (&text)[16]);
// The record ended before its end marker; waits for a key.
void incompletescreen();
// The key line at the foot (the short report's own when keys is null).
void keyline(const char* keys = nullptr);
// The short report; its key line names the page after it, if any.
void shortreport(const results::TripResults& r, const results::PassMark& pass = {});
// The page of the faults the trip met (PgDn from the short report), the
// report's own lines.
void faultpage(const results::TripResults& r, const files::Profile* line, const results::PassMark& pass = {});
// The page of a marked trip's pass marks: the verdict and each unmet mark (the
// last page: after the faults' page, or after the short report).
void passpage(const results::TripResults& r, const results::PassMark& pass);
// The confirmation screen; unless Esc, the full report to the printer as one job.
void printreport(const results::TripResults& r, const files::Profile* line = nullptr,
                 const results::PassMark& pass = {});

}  // namespace itogan
