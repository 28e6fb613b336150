// Proving kept trips: a kept record's input log driven again by the headless
// runner beside the program in a private folder, and the record it gives
// compared byte for byte with the kept one. Keeping proves each trip as it is
// kept and as the index is made anew; journal --verify proves them all again.
#pragma once

#include <string>

#include "keeping/index.h"

namespace keeping {

struct ProofReport {
    Proof proof = Proof::unchecked;
    int sample = -1;     // differs: the first sample unlike the kept one (−1 the header)
    std::string why;     // badlog: the fault; unchecked: what went wrong
};

// The proof of one kept record (its name in the journal's folder) by the input
// log kept beside it.
ProofReport prove(const std::string& record);
// The proof in words, for the command line.
std::string prooftext(const ProofReport& r);

}  // namespace keeping
