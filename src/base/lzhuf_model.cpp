// The adaptive Huffman model exactly as published: the order of swaps and
// the rebuild decide every code, so they are kept step for step.

#include "base/lzhuf_model.hpp"

#include <cstddef>
#include <cstring>

namespace qz::lzhuf {

void StartHuff(HuffmanModel& m) {
  for (int i = 0; i < kSymbols; ++i) {
    m.freq[i] = 1;
    m.son[i] = static_cast<uint16_t>(i + kTreeSize);
    m.prnt[i + kTreeSize] = static_cast<uint16_t>(i);
  }
  for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    m.freq[j] = static_cast<uint16_t>(m.freq[i] + m.freq[i + 1]);
    m.son[j] = static_cast<uint16_t>(i);
    m.prnt[i] = m.prnt[i + 1] = static_cast<uint16_t>(j);
  }
  m.freq[kTreeSize] = 0xFFFF;
  m.prnt[kRoot] = 0;
}

namespace {

// Halves every leaf and builds the inner nodes afresh. Entries are moved
// whole: ports that moved half of them (a byte count written for 16-bit
// entries) wrote streams nobody else could read.
void Reconst(HuffmanModel& m) {
  int j = 0;
  for (int i = 0; i < kTreeSize; ++i) {
    if (m.son[i] >= kTreeSize) {
      m.freq[j] = static_cast<uint16_t>((m.freq[i] + 1) / 2);
      m.son[j] = m.son[i];
      ++j;
    }
  }
  for (int i = 0, j = kSymbols; j < kTreeSize; i += 2, ++j) {
    unsigned f = m.freq[i] + m.freq[i + 1];
    int k = j - 1;
    while (f < m.freq[k]) --k;
    ++k;
    size_t moved = static_cast<size_t>(j - k);
    std::memmove(&m.freq[k + 1], &m.freq[k], moved * sizeof(m.freq[0]));
    m.freq[k] = static_cast<uint16_t>(f);
    std::memmove(&m.son[k + 1], &m.son[k], moved * sizeof(m.son[0]));
    m.son[k] = static_cast<uint16_t>(i);
  }
  for (int i = 0; i < kTreeSize; ++i) {
    int k = m.son[i];
    m.prnt[k] = static_cast<uint16_t>(i);
    if (k < kTreeSize) m.prnt[k + 1] = static_cast<uint16_t>(i);
  }
}

}  // namespace

void Update(HuffmanModel& m, int symbol) {
  if (m.freq[kRoot] >= kRebuildAt) Reconst(m);
  int c = m.prnt[symbol + kTreeSize];
  do {
    unsigned k = ++m.freq[c];
    int l = c + 1;
    if (k > m.freq[l]) {
      while (k > m.freq[++l]) {
      }
      --l;
      m.freq[c] = m.freq[l];
      m.freq[l] = static_cast<uint16_t>(k);

      int i = m.son[c];
      m.prnt[i] = static_cast<uint16_t>(l);
      if (i < kTreeSize) m.prnt[i + 1] = static_cast<uint16_t>(l);

      int j = m.son[l];
      m.son[l] = static_cast<uint16_t>(i);
      m.prnt[j] = static_cast<uint16_t>(c);
      if (j < kTreeSize) m.prnt[j + 1] = static_cast<uint16_t>(c);
      m.son[c] = static_cast<uint16_t>(j);

      c = l;
    }
    c = m.prnt[c];
  } while (c != 0);
}

}  // namespace qz::lzhuf
