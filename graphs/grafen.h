// The trip graphs viewer grafen: the samples of the trip record as the viewer
// keeps them, its state (the open record, the page on the screen, the marker),
// the pixel conversions, and its operations: reading a sample, drawing the
// axes, a page and the marker with its readout; and the replay of the trip in
// the cab at the marker's sample, from the input log beside the record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "files/arith.h"
#include "files/triprecord.h"

namespace grafen {

// The record it shows when no other is named on its command line.
constexpr const char* kRecordName = "Train.dat";

// ---- Samples -------------------------------------------------------------------
// One record of the trip as the viewer keeps it.
struct Sample {
    float coordinate = 0;     // m, path coordinate of the head
    float time = 0;           // s since the start of the trip (the record's double, narrowed)
    uint8_t aspect = 0;       // low byte of the signal aspect: 4 red, 99 red and yellow, 14 yellow, 2 green
    int16_t controller = 0;   // controller position 0..33
    int16_t field = 0;        // 0 full field, 1..3 weakening stage
    int16_t electric = 0;     // non-zero while the motors brake electrically
    int16_t slipping = 0;     // non-zero while wheels slip
    float pressure = 0;       // atm, equalizing reservoir
    float speed = 0;          // km/h
    int16_t current = 0;      // A, armature current
    float voltage = 0;        // kV, catenary
};

// A sample whose coordinate is not above this ends the data (the trailer's
// end marker is 0).
constexpr double kEndCoordinate = 0.1;

// ---- Screen layout ---------------------------------------------------------------
constexpr int kPlotLeft = 31, kPlotRight = 638;  // 607 pixels for one page
constexpr int kPageMetres = 5000;                // of path on one page
constexpr int kKmAxisY = 328;                    // the kilometre axis line
constexpr int kFrameLeft = 30, kFrameRight = 639, kFrameBottom = 338;  // the frame round the plot
// Under the frame: the readout from the left, the key line at the right (a
// pixel inside the frame's right edge), or in its place the message that F6
// finds no input log.
constexpr int kReadoutTop = 340, kReadoutBottom = 349;
constexpr int kKeyLineTop = 339;

// The channels the marker can point at, from the bottom of the screen up.
enum Channel { kController = 1, kPressure = 2, kSpeed = 3, kCurrent = 4, kVoltage = 5 };
constexpr int kChannels = 5;

// ---- Viewer state ----------------------------------------------------------------
// What the marker covers, saved at its last draw: getimage of 25 × 13 pixels.
constexpr int kMarkerBytes = 6 + 13 * 4 * ((25 + 7) / 8);

struct Viewer {
    std::FILE* file = nullptr;  // the trip record, open until Esc
    std::string name;           // its name as opened (code page 866)
    bool whole_header = false;  // the header was there: samples may follow
    files::TripHeader header;   // when it was
    int32_t start_km = 0, end_km = 0;
    int direction = 1;          // +1 when the end kilometre is greater than the start
    int32_t next = 0;           // index of the sample the file position stands at
    int32_t first = 0, last = -1;  // the page's first and last sample; last < first: no sample
    float x0 = 0;               // m, the page's first coordinate
    int32_t cursor = 0;         // the marker's sample
    int channel = kController;  // the marker's channel
    bool marked = false;        // the marker is drawn and `under` holds what it covers
    int marker_x = 0, marker_y = 0;
    unsigned char under[kMarkerBytes] = {};
    bool saying = false;        // a message stands in the key line's place until the next key
};
extern Viewer viewer;

// Start values (each run of the program starts from them); closes the record.
void reset();

// ---- The record --------------------------------------------------------------------
// Opens the record read-only and takes the kilometres from its header. A missing
// file, or one shorter than its header, holds no sample. False in those cases.
bool openrecord(const char* name);
void closerecord();
// Sample n into the buffer: 1, or −1 at the end of the data (a coordinate not
// above 0.1, the end of the file, a sample cut short), which also puts the file
// back at the first sample. Moves through the file by relative seeks from the
// sample it stands at.
int readsample(Sample& s, int32_t n);

// ---- Pixels ---------------------------------------------------------------------------
// Real to int, truncated toward zero; beyond the int range the nearest end of
// it, NaN 0: any value read from a file gives a pixel.
inline int truncpixel(double v) { return files::truncto<int>(v); }

// x of a path coordinate on the page starting at x0, held inside the plot area
// (a coordinate behind the page's start, from a train rolling back, stays at its
// left edge).
int xof(float p, float x0);
int xof(double p, float x0);
// y of a sample's value in a channel (2..5 by their bands, 1 one row a position).
int yof(int channel, const Sample& s);
// y of a value in a band (channels 2..5); below the range (and NaN) the lower
// row, above it the upper row.
int bandy(int channel, float v);

// ---- Drawing ----------------------------------------------------------------------
// The frame, the key line and the channel axes.
void drawaxes();
// The key line, or a message in its place (code page 866) in yellow; the x it
// starts at.
void keyline(const char* message = nullptr);
int keylinex(const char* text);
// The page starting at sample n: the kilometre grid and the traces up to 5000 m
// from n's coordinate. Returns its last sample (n − 1 when n is no sample).
int32_t graphpage(int32_t n);

enum class Marker { erase, draw };
// The marker at sample n on the channel and the readout of its value and time;
// erasing puts back what the last draw covered.
void showcursor(Marker mode, int32_t n, int channel);

// The readout line of a sample's channel and its time line, as shown.
void readouttext(const Sample& s, int channel, char* text, int size);
void timetext(float t, char* text, int size);

// The screen of a page: cleared, the axes, the page from sample n (the line
// saying there is no trip when it has no sample). Sets first and last.
void drawscreen(int32_t n);

// ---- The program ---------------------------------------------------------------
// Acts on one key (readkey code) with the marker erased. False on Esc.
bool onkey(int key);

// The replay of the trip at the marker's sample (it is written after step
// 30 × (n + 1)): "vodim --replay LOG --at STEP" on the input log beside the
// record when that is this trip's log, the screen drawn again after it;
// without one, the key line says so.
void replayatmarker();
// The replay's command line for the marker's sample, "" when the record has no
// input log of its trip beside it.
std::string replaycommand();

int grafen_main(int argc, char** argv);

}  // namespace grafen
