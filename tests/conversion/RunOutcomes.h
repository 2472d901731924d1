// How a conversion run ended, checked by its kind and the file it names: the
// path exactly as the settings gave it. The window's words for each kind are
// checked once, in their own table (ConversionRunTest).
#pragma once

#include "ConversionTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

inline const char* OutcomeKindName(TOutcomeKind kind) {
    switch (kind) {
    case TOutcomeKind::Complete: return "Complete";
    case TOutcomeKind::OutputIsAnInput: return "OutputIsAnInput";
    case TOutcomeKind::OutputNotOpened: return "OutputNotOpened";
    case TOutcomeKind::InputNotOpened: return "InputNotOpened";
    case TOutcomeKind::ReadFailed: return "ReadFailed";
    case TOutcomeKind::WriteFailed: return "WriteFailed";
    }
    return "an unknown kind";
}

// Lets GoogleTest name a kind in its failure messages.
inline void PrintTo(TOutcomeKind kind, std::ostream* out) { *out << OutcomeKindName(kind); }

inline void ExpectComplete(const TConversionOutcome& outcome) {
    EXPECT_EQ(outcome.Kind, TOutcomeKind::Complete) << outcome.Text;
    EXPECT_EQ(outcome.Path.native(), std::filesystem::path().native());
}

inline void ExpectFailure(const TConversionOutcome& outcome, TOutcomeKind kind, const std::filesystem::path& path) {
    EXPECT_EQ(outcome.Kind, kind) << outcome.Text;
    EXPECT_EQ(outcome.Path.native(), path.native());
}
