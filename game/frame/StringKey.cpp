/*
 * Builds the lookup table that gives each string key index its text name, generated from the
 * KWAFE_STRING_KEYS list.
 */
#include "game/frame/StringKey.h"

#include <cstddef>

SK K;

namespace {
constexpr std::array<const char*, kLangueValueKeyCapacity> makeKeyTable() {
    std::array<const char*, kLangueValueKeyCapacity> table{};
    const char* keys[] = {
#define KWAFE_SK_STRING(id, str) str,
        KWAFE_STRING_KEYS(KWAFE_SK_STRING)
#undef KWAFE_SK_STRING
    };
    std::size_t i = 0;
    for (const char* k : keys) table[i++] = k;
    // Slots past the list hold "" rather than null, which getLangueValue treats as no key.
    for (; i < table.size(); ++i) table[i] = "";
    return table;
}
}  // namespace

const std::array<const char*, kLangueValueKeyCapacity> gLangueValueKey = makeKeyTable();
