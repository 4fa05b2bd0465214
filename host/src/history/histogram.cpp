#include "history/histogram.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvane::history {

namespace {

void put_varint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

std::optional<std::uint64_t> take_varint(std::string_view& in) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    value |= std::uint64_t{byte & 0x7fu} << shift;
    if (!(byte & 0x80)) return value;
  }
  return std::nullopt;
}

}  // namespace

int latency_bin(double ms) {
  if (!(ms >= 1.0)) return 0;  // also NaN
  const double bin = std::floor(2.0 * std::log2(ms));
  return static_cast<int>(std::min<double>(bin, kLatencyBins - 1));
}

std::int64_t bin_upper_ms(int bin) {
  return static_cast<std::int64_t>(std::ceil(std::pow(2.0, (bin + 1) / 2.0)));
}

void LatencyHistogram::add(double ms, std::uint32_t times) {
  auto& bin = bins_[latency_bin(ms)];
  bin = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      std::uint64_t{bin} + times, std::numeric_limits<std::uint32_t>::max()));
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
  for (int i = 0; i < kLatencyBins; ++i) {
    bins_[i] = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{bins_[i]} + other.bins_[i], std::numeric_limits<std::uint32_t>::max()));
  }
}

std::uint64_t LatencyHistogram::total() const {
  std::uint64_t sum = 0;
  for (auto count : bins_) sum += count;
  return sum;
}

std::optional<std::int64_t> LatencyHistogram::quantile(double q) const {
  const auto all = total();
  if (all == 0) return std::nullopt;
  const auto rank = std::clamp<std::uint64_t>(
      static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(all))), 1, all);
  std::uint64_t seen = 0;
  for (int i = 0; i < kLatencyBins; ++i) {
    seen += bins_[i];
    if (seen >= rank) return bin_upper_ms(i);
  }
  return bin_upper_ms(kLatencyBins - 1);
}

std::string LatencyHistogram::encode() const {
  std::string out;
  for (int i = 0; i < kLatencyBins; ++i) {
    if (bins_[i] == 0) continue;
    put_varint(out, static_cast<std::uint64_t>(i));
    put_varint(out, bins_[i]);
  }
  return out;
}

LatencyHistogram LatencyHistogram::decode(std::string_view bytes) {
  LatencyHistogram histogram;
  while (!bytes.empty()) {
    const auto bin = take_varint(bytes);
    const auto count = take_varint(bytes);
    if (!bin || !count || *bin >= kLatencyBins ||
        *count > std::numeric_limits<std::uint32_t>::max())
      return {};
    histogram.bins_[*bin] = static_cast<std::uint32_t>(*count);
  }
  return histogram;
}

}  // namespace torvane::history
