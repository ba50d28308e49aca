/*
 * Builds new strings for display, changing only ASCII letters and blanks.
 */
#include "base/text.hpp"

namespace qz {

std::string IntToText(int32_t n) { return std::to_string(n); }

std::string PadLeft(std::string s, std::string_view fill, int width) {
  if (width < 0) width = 0;
  // An empty fill would never lengthen the text, and the loop would not end.
  if (!fill.empty()) {
    while (static_cast<int>(s.size()) < width) s.insert(0, fill);
  }
  // A longer fill can overshoot: "7" filled with "ab" to width 4 grows to "abab7" and is cut to
  // "bab7".
  if (static_cast<int>(s.size()) > width) s.erase(0, s.size() - width);
  return s;
}

std::string UpperText(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace qz
