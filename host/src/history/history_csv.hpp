// The history's exports as CSV text: one header line, one line per record, times in UTC ISO
// form. A cell a spreadsheet would read as a formula is prefixed with an apostrophe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.hpp"

namespace torvane::history {

std::string csv_cell(std::string_view value);
std::string series_csv(const NodeRef& node, Step step, const std::vector<SeriesBucket>& buckets);
std::string incidents_csv(const std::vector<Incident>& incidents);
std::string deploys_csv(const std::vector<DeployOutcome>& deploys);

}  // namespace torvane::history
