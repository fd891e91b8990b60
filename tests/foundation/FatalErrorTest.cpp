#include <gtest/gtest.h>

#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSLog.h"

TEST(FatalError, StopsWithItsReasonAndWhereItStandsInTheLogEvenWhileTheLogIsCaptured) {
    EXPECT_DEATH(fatalError("Layer must be a gradient layer."),
                 R"(^[0-9-]+ [0-9:.]+ quillabrontexa\[[0-9]+\] fatal error: Layer must be a gradient layer\.)");
    EXPECT_DEATH(
        {
            NSLogCapture capture;
            fatalError("init(coder:) has not been implemented", "Quillabrontexa/DemoView");
        },
        R"(fatal error: init\(coder:\) has not been implemented: file Quillabrontexa/DemoView)");
}
