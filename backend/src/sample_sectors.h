#pragma once

// What several tools of the sample market share: the sectors they filter by (slug, the name
// shown, the sector name the companies carry) and a number fixed by a key, for figures that
// must stay the same from one request to the next.

#include <cstdint>
#include <string>

namespace veltaro::backend {

struct SampleSector {
  const char* slug;
  const char* displayName;
  const char* sectorName;
};

inline constexpr SampleSector kSampleSectors[] = {
    {"banking", "Banking", "Commercial Banks"},
    {"development_bank", "Development Bank", "Development Banks"},
    {"finance", "Finance", "Finance"},
    {"hotel_tourism", "Hotel & Tourism", "Hotels And Tourism"},
    {"hydro_power", "Hydropower", "Hydro Power"},
    {"investment", "Investment", "Investment"},
    {"life_insurance", "Life Insurance", "Life Insurance"},
    {"manufacturing", "Manufacturing", "Manufacturing And Processing"},
    {"microfinance", "Microfinance", "Microfinance"},
    {"mutual_fund", "Mutual Fund", "Mutual Fund"},
    {"non_life_insurance", "Non-Life Insurance", "Non Life Insurance"},
    {"others", "Others", "Others"},
    {"trading", "Trading", "Tradings"},
};

// A number in [0, 1) fixed by the key and a salt.
inline double sampleUnitHash(const std::string& key, uint64_t salt) {
  uint64_t h = 1469598103934665603ull ^ (salt * 0x9E3779B97F4A7C15ull);
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

}  // namespace veltaro::backend
