// The one compiled copy of the JSON value type's members (the common headers declare it so that
// no other file compiles them again).
#include <nlohmann/json.hpp>

template class nlohmann::basic_json<>;
