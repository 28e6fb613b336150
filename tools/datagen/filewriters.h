// The writers of the binary line and train files: the profile trprof.NNN and
// the consist trsost.NNN, byte for byte as the simulator and the analysis read
// them. Shared by the sample-data generator and the editor; texts are passed in
// code page 866 already.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace filewriters {

// ---- Profile -------------------------------------------------------------------
// Positions are path coordinates in metres from the start post in the travel
// direction (from start_km towards end_km).
struct GradeElement {
    int32_t length;      // m
    float gradient;      // ‰, positive rises in the travel direction
};
struct Curve {
    int32_t start, end;  // m
    int32_t side;        // > 0: the mark is drawn above the track line, else below
};
struct Station {
    int32_t at;          // m
    std::string name;    // code page 866, at most 20 characters
};
struct SpeedLimit {
    int32_t start, end;  // m
    int32_t speed;       // km/h
};
struct Profile {
    std::string header;              // the editor's 50 bytes: the line's name (code page 866)
    int32_t start_km = 0, end_km = 0;
    std::vector<GradeElement> grades;
    std::vector<Curve> curves;
    std::vector<Station> stations;   // ascending
    std::vector<int32_t> signals;    // m, ascending
    std::vector<SpeedLimit> limits;
};

constexpr int kProfileHeaderBytes = 50;
constexpr int kStationNameBytes = 21;
constexpr int kMaxStationName = 20;

// The file's bytes. Texts longer than their fields are cut; a station name is
// zero-padded to its 21 bytes.
std::vector<unsigned char> profilebytes(const Profile& p);

// ---- Consist -------------------------------------------------------------------
struct Car {
    uint8_t type;        // 0..8, the simulator's car type table
    uint8_t load;        // t
    uint8_t brake;       // 0: the car's brake is cut out
    uint8_t shoe;        // 2: the first brake-shoe law, else the second
    uint8_t mode;        // air distributor: 1 empty, 2 medium, 3 loaded
};
struct Consist {
    std::string header;  // the editor's 56 bytes: the train's name (code page 866)
    std::vector<Car> cars;   // from the locomotive backwards, at most 150
};

constexpr int kConsistBytes = 1266;
constexpr int kConsistHeaderBytes = 56;
constexpr int kMaxCars = 150;

// The file's 1266 bytes: header, car count, the unused record 0, the cars, and
// zeros up to the end. More than 150 cars do not fit: only the count says so.
std::vector<unsigned char> consistbytes(const Consist& c);

// Writes bytes to a new or truncated file; false when it cannot.
bool writebytes(std::FILE* f, const std::vector<unsigned char>& bytes);

}  // namespace filewriters
