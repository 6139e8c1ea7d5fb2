#include "store/ChunkWork.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Error.h"

namespace keyloft {
namespace {

using namespace std::chrono_literals;

// Each chunk's work writes the chunk's number into its slot; the caller must
// get every chunk once, in order, each from a slot that holds it.
struct Delivery {
  std::array<std::atomic<int>, ChunkWork::kSlots + 1> slots{};
  std::vector<int> delivered;
  std::vector<int> fromCallersSlot;

  void Take(ChunkWork& work, int chunks, const std::function<void()>& afterLast = {}) {
    while (const auto slot = work.Next()) {
      delivered.push_back(slots[static_cast<std::size_t>(*slot)]);
      if (*slot == ChunkWork::kCallersSlot) fromCallersSlot.push_back(delivered.back());
      if (static_cast<int>(delivered.size()) == chunks && afterLast) afterLast();
    }
  }
};

std::vector<int> Rising(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(ChunkWork, EveryChunkComesOnceInOrderWithAndWithoutAHelper) {
  for (const int chunks : {0, 1, 3, 2 * ChunkWork::kSlots, 50}) {
    SCOPED_TRACE(chunks);
    Delivery d;
    std::atomic<int> done[2] = {0, 0};
    ChunkWork work(chunks, [&](std::int32_t chunk, std::int32_t slot, std::int32_t worker) {
      d.slots[static_cast<std::size_t>(slot)] = chunk;
      ++done[worker];
    });
    d.Take(work, chunks);
    EXPECT_EQ(d.delivered, Rising(chunks));
    EXPECT_GE(done[0] + done[1], chunks);
  }
}

// A helper that the machine keeps from running holds up no chunk: the caller
// does the helper's chunk again, into its own slot, and the rest itself. The
// helper's late result is not used, and the last Next waits for it.
TEST(ChunkWork, AHelperKeptFromRunningHoldsUpNothing) {
  constexpr int kChunks = 30;
  Delivery d;
  std::atomic<bool> allTaken{false};
  std::atomic<int> helperChunk{-1};
  ChunkWork work(kChunks, [&](std::int32_t chunk, std::int32_t slot, std::int32_t worker) {
    if (worker == 1) {
      helperChunk = chunk;
      while (!allTaken) std::this_thread::sleep_for(1ms);
    }
    // The caller's first chunk lasts until the helper has taken one.
    while (worker == 0 && helperChunk < 0) std::this_thread::sleep_for(1ms);
    d.slots[static_cast<std::size_t>(slot)] = chunk;
  });
  d.Take(work, kChunks, [&] { allTaken = true; });
  EXPECT_EQ(d.delivered, Rising(kChunks));
  ASSERT_GE(helperChunk.load(), 0);
  EXPECT_NE(std::find(d.fromCallersSlot.begin(), d.fromCallersSlot.end(), helperChunk.load()), d.fromCallersSlot.end());
}

// A failure on either thread comes out of Next, also one of a chunk the
// caller did again.
TEST(ChunkWork, AFailureOnEitherThreadIsThrownToTheCaller) {
  for (const int failingWorker : {0, 1}) {
    SCOPED_TRACE(failingWorker);
    std::atomic<bool> failed{false};
    ChunkWork work(40, [&](std::int32_t, std::int32_t, std::int32_t worker) {
      if (worker == failingWorker && !failed.exchange(true)) throw Error(kErrDiskFull, "full");
    });
    try {
      while (work.Next()) {
      }
      // The helper may have found no chunk to fail on.
      EXPECT_TRUE(failingWorker == 1 && !failed);
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrDiskFull);
    }
  }
}

// The helper's work on a chunk that the caller did again may still fail:
// that failure comes out of Next as well, at the latest once the last chunk
// is taken, and never leaves the caller waiting.
TEST(ChunkWork, AFailureOfAChunkDoneAgainIsThrownToo) {
  std::atomic<bool> helperBegan{false}, redone{false};
  ChunkWork work(2 * ChunkWork::kSlots, [&](std::int32_t, std::int32_t slot, std::int32_t worker) {
    if (slot == ChunkWork::kCallersSlot) redone = true;
    if (worker == 1) {
      helperBegan = true;
      while (!redone) std::this_thread::sleep_for(1ms);
      throw Error(kErrDiskFull, "full");
    }
    while (!helperBegan) std::this_thread::sleep_for(1ms);
  });
  try {
    while (work.Next()) {
    }
    ADD_FAILURE() << "no failure came out";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrDiskFull);
  }
}

// A thread lent through a ChunkHelper helps whenever it comes: before the work
// starts, while it runs, or not until it is over, when Help returns at once;
// and Help returns when Close says no work will come. Every chunk still comes
// once, in order, and the lent thread works only while the work goes on.
TEST(ChunkWork, ALentHelperHelpsWheneverItComes) {
  enum class Comes { Before, During, After, Never };
  constexpr int kChunks = 40;
  for (const Comes comes : {Comes::Before, Comes::During, Comes::After, Comes::Never}) {
    SCOPED_TRACE(static_cast<int>(comes));
    const bool comesInTime = comes == Comes::Before || comes == Comes::During;
    ChunkHelper lent;
    std::atomic<bool> helpReturned{false};
    std::atomic<int> lentChunks{0};
    const auto help = [&] {
      lent.Help();
      helpReturned = true;
    };
    std::thread lender;
    if (comes == Comes::Before) {
      lender = std::thread(help);
      std::this_thread::sleep_for(5ms);
    }
    Delivery d;
    {
      ChunkWork work(
          kChunks,
          [&](std::int32_t chunk, std::int32_t slot, std::int32_t worker) {
            if (worker == 1) ++lentChunks;
            if (comes == Comes::During && worker == 0 && chunk == 0) lender = std::thread(help);
            // The caller's work lasts until a lent thread that comes in time
            // has taken a chunk, however slowly threads start.
            const auto giveUp = std::chrono::steady_clock::now() + 10s;
            while (worker == 0 && comesInTime && lentChunks == 0 && std::chrono::steady_clock::now() < giveUp)
              std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(200us);
            d.slots[static_cast<std::size_t>(slot)] = chunk;
          },
          &lent);
      d.Take(work, kChunks);
      EXPECT_EQ(d.delivered, Rising(kChunks));
    }
    if (comes == Comes::After) lender = std::thread(help);
    if (comes == Comes::Never) {
      lent.Close();
      lender = std::thread(help);
    }
    lender.join();
    EXPECT_TRUE(helpReturned);
    EXPECT_EQ(lentChunks.load() > 0, comesInTime);
  }
}

}  // namespace
}  // namespace keyloft
