// Loading and unloading the GL libraries needs no display.
#include "glbinding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace gl {
namespace {

// True when neither library handle is held and none of a sample of GL, GLU and GLX entry points is
// bound; the failure tests use it to see that no part of a load is left behind.
bool NothingBound() {
  return !GlLibraryHandle && !GluLibraryHandle && !glBegin && !glVertex3f && !gluLookAt &&
         !gluPerspective && !glXCreateNewContext && !glXSwapBuffers;
}

class Binding : public ::testing::Test {
 protected:
  // Every test starts with nothing bound, whatever the one before it did.
  void TearDown() override { UnloadGlLibraries(); }
};

TEST_F(Binding, LoadsOurSystemsPairFirstAndBindsEveryEntryPoint) {
  ASSERT_TRUE(LoadGlLibraries()) << MissingGlEntryPoints().size();
  // RTLD_NOLOAD gives a handle only when the library is already loaded, and raises its count,
  // hence the dlclose.
  void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(gl, nullptr);
  EXPECT_EQ(gl, GlLibraryHandle);
  dlclose(gl);
  EXPECT_TRUE(MissingGlEntryPoints().empty());
  EXPECT_NE(glBegin, nullptr);
  EXPECT_NE(gluPickMatrix, nullptr);
  EXPECT_NE(glXMakeCurrent, nullptr);
  EXPECT_EQ(GlLibraryPairs().front().Gl, std::string("libGL.so.1"));
  EXPECT_EQ(GlLibraryPairs().front().Glu, std::string("libGLU.so.1"));
}

TEST_F(Binding, ASecondLoadKeepsTheLoadedPair) {
  ASSERT_TRUE(LoadGlLibraries());
  void* handle = GlLibraryHandle;
  auto* begin = glBegin;
  // A second load succeeds without rebinding: the handle and the function pointers stay the same.
  EXPECT_TRUE(LoadGlLibraries());
  EXPECT_EQ(GlLibraryHandle, handle);
  EXPECT_EQ(glBegin, begin);
}

TEST_F(Binding, APairThatLoadsOnlyHalfIsUndoneCompletely) {
  // The pair fails whichever of its two libraries cannot be loaded, and nothing stays bound.
  EXPECT_FALSE(LoadGlLibraryPair("libGL.so.1", "libkestrano-no-such-glu.so"));
  EXPECT_TRUE(NothingBound());
  EXPECT_FALSE(LoadGlLibraryPair("libkestrano-no-such-gl.so", "libGLU.so.1"));
  EXPECT_TRUE(NothingBound());
}

TEST_F(Binding, APairLackingAnEntryPointIsUndoneCompletely) {
  // Both load, but the maths library exports no GL function.
  EXPECT_FALSE(LoadGlLibraryPair("libm.so.6", "libGLU.so.1"));
  EXPECT_TRUE(NothingBound());
  EXPECT_FALSE(MissingGlEntryPoints().empty());
}

TEST_F(Binding, AFailedPairFallsThroughToTheNext) {
  // The first pair fails on its GLU library, so this success comes from the second pair.
  EXPECT_TRUE(LoadFirstGlLibraryPair(
      {{"libGL.so.1", "libkestrano-no-such-glu.so"}, {"libGL.so.1", "libGLU.so.1"}}));
  EXPECT_NE(glBegin, nullptr);
  EXPECT_FALSE(LoadFirstGlLibraryPair({{"libkestrano-a.so", "libkestrano-b.so"}}));
  EXPECT_TRUE(NothingBound());
}

TEST_F(Binding, UnloadingTwiceOrWithNothingLoadedChangesNothing) {
  // Unloading with nothing loaded must not fail and leaves nothing bound.
  UnloadGlLibraries();
  EXPECT_TRUE(NothingBound());
  ASSERT_TRUE(LoadGlLibraries());
  UnloadGlLibraries();
  UnloadGlLibraries();
  EXPECT_TRUE(NothingBound());
}

}  // namespace
}  // namespace gl
