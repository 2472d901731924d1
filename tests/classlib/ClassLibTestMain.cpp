// Runs the class library's behaviour tests inside one application object.
// They use the library's interface alone, so they build against any back end.
#include "Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    TApplication application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
