// The simulator's start-up on the sample data, for the targets that fuzz one of
// its files and need the others read as the simulator has them: the sample
// files of data/ in the private folder, and the task, consist and profile
// records after reading task 1, kept to be put back before each input.
#pragma once

#include <filesystem>
#include <memory>

#include "fuzz/support/harness.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"

namespace fuzzing {

// Copies the sample files of data/ into the current folder.
inline void copysamples() {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "data"))
        if (e.is_regular_file())
            fs::copy_file(e.path(), e.path().filename(), fs::copy_options::overwrite_existing);
}

struct SampleStart {
    vodim::TaskData task;        // after checktask: positions in metres
    vodim::ProfileData profile;  // with its derived tables
    vodim::ConsistData consist;
    double head = 0;             // m, the head's path coordinate at the start
};

// Task 1 of the samples read up to checktask, once per process.
inline const SampleStart& samplestart() {
    static const std::unique_ptr<SampleStart> start = [] {
        InFolder here;
        copysamples();
        nokeys();
        vodim::resetall();
        auto s = std::make_unique<SampleStart>();
        const bool read = guarded([] {
            vodim::readtask(1);
            vodim::readconsist();
            vodim::readprofile();
            vodim::checktask();
        });
        require(read, "the sample task 1 reads");
        s->task = vodim::task;
        s->task.file = nullptr;
        s->profile = vodim::profile;
        s->profile.file = nullptr;
        s->consist = vodim::consist;
        s->head = vodim::train.path_coordinate;
        vodim::resetall();
        return s;
    }();
    return *start;
}

// Every record back to its start, then the sample task, consist and profile as
// the simulator has them after checktask (no file open).
inline void loadsample(const SampleStart& s) {
    vodim::resetall();
    vodim::task = s.task;
    vodim::profile = s.profile;
    vodim::consist = s.consist;
    vodim::train.path_coordinate = s.head;
}

// One input of a simulator's reader: in the private folder the file NAME made of
// the bytes, every record at its start and no keys to press; body(sample) runs;
// then every record back to its start, and no file may be left open.
template <class F>
void simulatorinput(const char* name, const uint8_t* data, std::size_t size, F&& body) {
    InFolder here;
    const SampleStart& sample = samplestart();
    nokeys();
    const std::size_t mark = dos::openfiles();
    put(name, data, size);
    vodim::resetall();
    body(sample);
    vodim::resetall();
    nofilesleft(mark);
}

}  // namespace fuzzing
