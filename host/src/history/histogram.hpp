// A fixed latency histogram: 32 bins, each √2 wider than the one before, so any number of
// buckets merge exactly by adding their counts and a percentile over any span is the same value
// whichever buckets it was built from. A percentile is reported as the upper edge of the bin its
// rank falls in: at most 41 % above the true value, never below it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::history {

inline constexpr int kLatencyBins = 32;

// The bin of a latency: bin i holds [2^(i/2), 2^((i+1)/2)) ms; under 1 ms goes to bin 0, the
// last bin takes everything from 46 s up.
int latency_bin(double ms);
// The upper edge of bin i in whole milliseconds (the value a percentile reports).
std::int64_t bin_upper_ms(int bin);

class LatencyHistogram {
 public:
  void add(double ms, std::uint32_t times = 1);
  void merge(const LatencyHistogram& other);
  std::uint64_t total() const;
  // The upper edge of the bin holding the nearest-rank q-quantile; nullopt when empty.
  std::optional<std::int64_t> quantile(double q) const;
  const std::array<std::uint32_t, kLatencyBins>& bins() const { return bins_; }

  // The stored form: (bin, count) pairs of the bins in use, as varints. Most buckets use one to
  // four bins, so a bucket's histogram takes a few bytes instead of 128.
  std::string encode() const;
  // Bytes that are not such pairs give an empty histogram: a damaged row must not fail a query.
  static LatencyHistogram decode(std::string_view bytes);

  bool operator==(const LatencyHistogram&) const = default;

 private:
  std::array<std::uint32_t, kLatencyBins> bins_{};
};

}  // namespace torvane::history
