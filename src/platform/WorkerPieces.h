#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// How many threads a long piece of work is shared among: the processor's
// hardware threads, at most eight.
int WorkerThreadCount();

// Runs work(k) for every k below count, each on a thread of its own, piece 0
// on the calling thread (and any piece that finds no thread to be had), and
// returns when all are done.
void RunPieces(std::size_t count, const std::function<void(std::size_t)> &work);

// The first place in 0 … length that `find` reports, -1 when none: find(from,
// to) gives the first in from … to, or -1. A long range is searched by
// several threads, a block at a time, and none reads on past a place already
// found.
qsizetype FirstFound(qsizetype length, const std::function<qsizetype(qsizetype, qsizetype)> &find);

// The index of the first `unit` in the text, -1 when there is none, as
// FirstFound searches.
qsizetype FirstIndexOf(QStringView text, QChar unit);
qsizetype FirstIndexOf(QByteArrayView bytes, char byte);

// Where a text of `length` units is cut into about `pieces` pieces of whole
// lines: the start of each piece, the first at 0, every other just after a
// line feed. A line longer than a piece stays whole in one piece, so fewer
// pieces may come out.
template <typename Unit>
std::vector<qsizetype> LinePieceStarts(const Unit *units, qsizetype length, int pieces) {
  std::vector<qsizetype> starts{0};
  for (int k = 1; k < pieces; ++k) {
    const qsizetype from = std::max(starts.back(), length * k / pieces);
    const Unit *feed = std::find(units + from, units + length, Unit('\n'));
    const qsizetype next = feed - units + 1;
    if (next >= length)
      break;
    if (next > starts.back())
      starts.push_back(next);
  }
  return starts;
}
