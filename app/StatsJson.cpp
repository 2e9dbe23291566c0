/*
 * Appends the figures to `o` piece by piece as one JSON object, with the two keyed collections as
 * nested objects.
 */
#include "app/StatsJson.h"

namespace hx {

void WriteStatsJson(TextOut& o, const Stats& s, bool damaged, bool shown) {
    o << "{\"played\":" << s.played << ",\"averageScore\":" << s.AverageScore()
      << ",\"bestScore\":" << s.bestScore << ",\"bestBlock\":" << s.bestBlock
      << ",\"merges\":" << s.merges << ",\"longestChain\":" << s.longestChain
      << ",\"strikes\":" << s.strikes << ",\"removals\":" << s.removals << ",\"recent\":[";
    for (std::size_t k = 0; k < s.recent.size(); ++k) o << (k ? "," : "") << s.recent[k];
    o << "],\"blocks\":{";
    bool first = true;
    // JSON keys must be strings, so the number is quoted: value 64 with 3 games gives "64":3.
    // `first` holds back the comma before the first entry, so an empty collection gives {}.
    for (const auto& [value, games] : s.blocks) {
        o << (first ? "" : ",") << '"' << value << "\":" << games;
        first = false;
    }
    // Days are checked as dates when read, so they need no escaping.
    o << "},\"daily\":{";
    // Without this reset the first day would follow a stray comma whenever `blocks` had entries.
    first = true;
    for (const auto& [day, best] : s.daily) {
        o << (first ? "" : ",") << '"' << day << "\":" << best;
        first = false;
    }
    o << "},\"damaged\":" << (damaged ? "true" : "false")
      << ",\"shown\":" << (shown ? "true" : "false") << '}';
}

}  // namespace hx
