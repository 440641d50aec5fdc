#include "preview/RendererPriority.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

// A system of processes and their threads whose threads' nice values are
// kept in a map; a thread named in `ended` is listed yet ends before it is
// set, as a thread may between the two calls.
struct TFakeSystem {
  std::map<qint64, std::vector<qint64>> Processes;
  std::set<qint64> Ended;
  std::map<qint64, int> Nice;
  std::vector<qint64> Listed;

  RendererPriority::TCalls Calls() {
    return {[this](qint64 process) {
              Listed.push_back(process);
              const auto found = Processes.find(process);
              return found == Processes.end() ? std::vector<qint64>{} : found->second;
            },
            [this](qint64 thread, int nice) {
              if (Ended.contains(thread))
                return false;
              Nice[thread] = nice;
              return true;
            }};
  }
};

}  // namespace

TEST(RendererPriority, LowersEveryThreadOfTheRendererAndNoOtherProcesssThreads) {
  TFakeSystem system;
  system.Processes = {{100, {100, 101, 102}}, {200, {200, 201}}};
  RendererPriority::Lower(100, system.Calls());
  EXPECT_EQ(system.Nice, (std::map<qint64, int>{{100, RendererPriority::RendererNice},
                                                 {101, RendererPriority::RendererNice},
                                                 {102, RendererPriority::RendererNice}}));
}

// A thread that ended between the listing and its turn is passed over, and
// the threads after it are lowered all the same.
TEST(RendererPriority, AThreadThatEndedMeanwhileIsPassedOver) {
  TFakeSystem system;
  system.Processes = {{100, {100, 101, 102, 103}}};
  system.Ended = {100, 102};
  RendererPriority::Lower(100, system.Calls());
  EXPECT_EQ(system.Nice, (std::map<qint64, int>{{101, RendererPriority::RendererNice},
                                                 {103, RendererPriority::RendererNice}}));
}

// A renderer that has ended lists no thread; a page with no renderer yet
// (id 0) lowers nothing, above all not the process of id 0's own.
TEST(RendererPriority, NoRendererOrOneEndedIsNoError) {
  TFakeSystem system;
  system.Processes = {{0, {1, 2}}};
  RendererPriority::Lower(300, system.Calls());
  RendererPriority::Lower(0, system.Calls());
  RendererPriority::Lower(-1, system.Calls());
  EXPECT_EQ(system.Listed, std::vector<qint64>{300});
  EXPECT_TRUE(system.Nice.empty());
}
