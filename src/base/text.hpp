// Small text helpers the screens format their numbers and names with.
#pragma once

#include <cstddef>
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

// The length of the UTF-8 sequence at `at`, with its code point in `code`;
// 0 when the bytes there are not one (overlong forms, surrogates and values
// past U+10FFFF included).
size_t Utf8SequenceLength(const std::string& s, size_t at, uint32_t* code);
// C0 and C1 controls and DEL.
bool IsControlCode(uint32_t code);
// Outside text (file names, options, names from files) as the programs
// print it: valid UTF-8 stays as it is; control characters (terminal escapes
// among them), bytes that are not UTF-8 and the backslash come out as \xNN
// (the backslash as \\), so nothing printed can steer a terminal.
std::string ShownForTerminal(const std::string& text);

}  // namespace qz
