// The classroom's messages and settings as the station and the service read
// them: every kind of message, the topics, station.cfg, its one-line form and
// classroom.cfg. What a reader takes must come back the same from what its
// writer makes of it.
#include <string>
#include <string_view>

#include "fuzz/support/harness.h"
#include "net/config.h"
#include "net/format.h"

namespace {

// A message read as T: when it is sound, its encoding reads back and encodes the same.
template <class T>
void message(std::string_view input) {
    T first;
    if (!net::decode(input, first).empty()) return;
    const std::string once = net::encode(first);
    T second;
    fuzzing::require(net::decode(once, second).empty(), "a sound message's encoding reads back");
    fuzzing::require(net::encode(second) == once, "and encodes the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    message<net::State>(input);
    message<net::Event>(input);
    message<net::Status>(input);
    message<net::Command>(input);
    message<net::Reply>(input);

    std::string station;
    net::Channel channel;
    if (net::parsetopic(input, station, channel))
        fuzzing::require(net::topic(station, channel) == input, "a topic read is the topic written");

    net::StationConfig s, back;
    if (net::parsestationconfig(input, s).empty()) {
        fuzzing::require(net::parsestationconfig(net::stationconfigtext(s), back).empty(), "station.cfg reads back");
        fuzzing::require(back.station == s.station && back.password == s.password &&
                             back.broker.host == s.broker.host && back.broker.port == s.broker.port &&
                             back.ca == s.ca,
                         "with the same settings");
    }
    net::parsestationurl(input, s);
    net::ServiceConfig c, again;
    if (net::parseserviceconfig(input, c).empty())
        fuzzing::require(net::parseserviceconfig(net::serviceconfigtext(c), again).empty(), "classroom.cfg reads back");
    return 0;
}
