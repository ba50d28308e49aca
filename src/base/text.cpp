#include "base/text.hpp"

#include <cstdio>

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

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are not
// one (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8SequenceLength(const std::string& s, size_t at, uint32_t* code) {
  const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  size_t n = 0;
  uint32_t c = 0, least = 0;
  if (b < 0x80) {
    *code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, c = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, c = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code = c;
  return n;
}

bool IsControlCode(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

std::string ShownForTerminal(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = Utf8SequenceLength(text, i, &code);
    if (n == 0 || IsControlCode(code) || code == '\\') {
      const size_t bytes = n == 0 ? 1 : n;
      for (size_t k = 0; k < bytes; ++k) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x",
                      static_cast<unsigned char>(text[i + k]));
        out += code == '\\' && n != 0 ? "\\\\" : escaped;
      }
      i += bytes;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace qz
