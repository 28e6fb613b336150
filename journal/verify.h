// Proving kept trips: each kept record's input log driven again by the headless
// runner in a private folder, and the record it gives compared byte for byte
// with the kept one. journal --verify calls it.
#pragma once

#include <string>

namespace journal {

enum class Proof {
    verified,   // the log gives the kept record, byte for byte
    differs,    // it gives another record: the kept record or its log was changed
    nolog,      // no input log is kept beside the record
    badlog,     // the log is cut, damaged, foreign or newer
    version,    // recorded by another version of the simulator: not to be judged
    files,      // a file the trip was driven on has changed since
    failed,     // the runner could not be started
};

struct ProofReport {
    Proof proof = Proof::failed;
    int sample = -1;     // differs: the first sample unlike the kept one (−1 the header)
    std::string why;     // badlog: the fault; failed: what went wrong
};

// The proof of one kept record (its name in the journal's folder).
ProofReport prove(const std::string& record);
// The proof in words, for the command line.
std::string prooftext(const ProofReport& r);

}  // namespace journal
