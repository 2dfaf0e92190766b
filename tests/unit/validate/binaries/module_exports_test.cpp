// A module's exports as a person reads them, and what is no module at all.
#include <gtest/gtest.h>

#include <string>

#include "module_exports.h"

using namespace vorn_host;

TEST(ModuleExports, CxxNamesAreDemangledAndOthersKeptAsTheyAre) {
    EXPECT_EQ(demangled("_Z3fooi"), "foo(int)");
    EXPECT_EQ(demangled("_ZN5outer5innerEv"), "outer::inner()");
    EXPECT_EQ(demangled("load_vorn_client_script"), "load_vorn_client_script");
    EXPECT_EQ(demangled("_Z"), "_Z");
    EXPECT_EQ(demangled(""), "");
}

TEST(ModuleExports, AFileThatIsNotThereIsNoModule) {
    std::string error;
    EXPECT_FALSE(moduleExports("no/such/module.so", error).has_value());
    EXPECT_EQ(error, "no such file, or it cannot be read");
}
