#pragma once

namespace veltaro {

// How the user brings shares into a new-style portfolio: a sync of a linked depository login,
// a depository export file or a broker's trading-system export file.
enum class ImportChoice { meroShareAuto, meroShareFile, tmsFile };

}  // namespace veltaro
