#pragma once
// Strict UTF-8 validation, shared by the XML gate and the message bridge.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// True when text is well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF, no sequence cut off at the end. On failure *badOffset (when given) is the offset of
// the first byte of the faulty sequence.
bool isValidUtf8(std::string_view text, size_t* badOffset = nullptr);

// The text with every byte that does not belong to a well-formed sequence replaced by U+FFFD.
std::string replaceInvalidUtf8(std::string_view text);

}  // namespace eng
