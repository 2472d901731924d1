// The two kinds of outcome a conversion run returns, checked whole: text,
// caption and warning flag.
#pragma once

#include "ConversionTypes.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectComplete(const TConversionOutcome& outcome) {
    EXPECT_EQ(outcome.Text, "Conversion Complete");
    EXPECT_EQ(outcome.Caption, "Altrova");
    EXPECT_FALSE(outcome.Warning);
}

inline void ExpectFailure(const TConversionOutcome& outcome, const std::string& text) {
    EXPECT_EQ(outcome.Text, text);
    EXPECT_EQ(outcome.Caption, "Altrova Error");
    EXPECT_TRUE(outcome.Warning);
}
