/*
 * Prepares what a class scanner's requests need to word their failures: a copy of the wording per
 * request and the table from backend codes to sentences.
 */
#include "app/features/class_scans/repositories/class_scan_repository.h"

namespace veltaro::class_scan {

ScannerWording wordingFor(const ScannerWording& base, const std::string& notAnObject) {
  ScannerWording out = base;
  out.notAnObject = notAnObject;
  return out;
}

std::map<std::string, std::string> friendlyCodes(const std::string& ownCode,
                                                 const std::string& ownSentence) {
  // Keys are unique, so ownCode must differ from the four shared codes.
  return {{"invalid_sector", "Please choose a valid sector."},
          {"invalid_sort", "Please choose a valid sort."},
          {"invalid_direction", "Please choose highest or lowest first."},
          {ownCode, ownSentence},
          {"invalid_limit", "Please choose a smaller result limit."}};
}

}  // namespace veltaro::class_scan
