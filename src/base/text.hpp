// Small text helpers the screens format their numbers and names with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

std::string IntToText(int32_t n);
// Puts `fill` in front while shorter than `width`, then drops characters
// from the front while longer: a number too long keeps its last digits.
std::string PadLeft(std::string s, std::string_view fill, int width);
std::string UpperText(std::string_view s);
// Only the blank (0x20) counts; tabs stay.
std::string TrimBlanks(std::string_view s);

}  // namespace qz
