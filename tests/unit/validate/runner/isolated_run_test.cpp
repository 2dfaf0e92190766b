// How a check's process that left no outcome is named from what it said: the crash guard's line,
// the last one that names a crash, without the program's name.
#include <gtest/gtest.h>

#include "isolated_run.h"

using namespace vorn_host;

TEST(IsolatedRun, ACrashIsNamedByTheLastLineThatNamesOne) {
    EXPECT_EQ(crashNamedIn("out of memory in callback code 3\n"
                           "vorn-host: m.so crashed (signal 11, segmentation fault) in callback code 9: code 9\n"),
              "m.so crashed (signal 11, segmentation fault) in callback code 9: code 9");
    EXPECT_EQ(crashNamedIn("vorn-host: a.so crashed (x) in one\nvorn-host: b.so crashed (y) in two"),
              "b.so crashed (y) in two");
    EXPECT_EQ(crashNamedIn("vorn-host: m.so crashed (signal 6, aborted) in vorn_delete_script\r\n"),
              "m.so crashed (signal 6, aborted) in vorn_delete_script\r");
}

TEST(IsolatedRun, NoLineNamesACrashWhereNoneWasWritten) {
    EXPECT_EQ(crashNamedIn(""), "");
    EXPECT_EQ(crashNamedIn("\n\n"), "");
    EXPECT_EQ(crashNamedIn("the module said: it crashed (once)\n"), "");
    EXPECT_EQ(crashNamedIn("vorn-host: nothing crashed here\n"), "");
}
