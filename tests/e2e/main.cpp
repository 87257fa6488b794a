// The scenes' own main, where a fatal failure ends its scene at once. An
// ASSERT returns only from the helper it is in, and a scene whose game never
// started would then wait out every wait that follows, to ctest's time limit,
// and be reported as a timeout with its reason buried. Thrown, the failure
// leaves through the scene, whose destructors stop all it started.
#include <gtest/gtest.h>

namespace {

class FatalFailureEndsTheScene : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.fatally_failed()) throw ::testing::AssertionException(result);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // After googletest's own printer, so that the failure is printed first.
  ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheScene);
  return RUN_ALL_TESTS();
}
