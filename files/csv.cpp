// The fields and rows of a comma-separated list.
#include "files/csv.h"

namespace files {

std::string csvfield(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::string csvrow(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + csvfield(fields[i]);
    return out + "\r\n";
}

}  // namespace files
