#pragma once

#include "rules/Stats.h"
#include "runtime/TextOut.h"

namespace hx {

// The figures as the runner's dump shows them, one JSON object: "played",
// "averageScore", "bestScore", "bestBlock", "merges", "longestChain",
// "strikes", "removals", "recent" (the latest final scores, oldest first),
// "blocks" (games by best block, keyed by the value), "daily" (best score by
// UTC day), "damaged" (the file read at start was damaged) and "shown" (the
// statistics screen is open).
void WriteStatsJson(TextOut& o, const Stats& s, bool damaged, bool shown);

}  // namespace hx
