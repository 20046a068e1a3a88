#pragma once

#include "ui/editors/PresetActions.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvik::test
{
/** Answers nothing by itself: the test decides each question. */
struct RecordedDialogs : component::PresetDialogs
{
    struct Question
    {
        juce::String title, message, confirm, cancel;
        std::function<void()> onConfirm, onDecline;

        /** The cancelling answer, as the question's second button or its closing gives it. */
        void decline() const
        {
            if (onDecline)
                onDecline();
        }
    };

    void ask (const juce::String& title, const juce::String& message, const juce::String& confirm,
              const juce::String& cancel, std::function<void()> onConfirm, std::function<void()> onDecline) override
    {
        questions.push_back ({title, message, confirm, cancel, std::move (onConfirm), std::move (onDecline)});
    }
    void tell (const juce::String& message) override { told.add (message); }

    /** Takes the one open question. */
    Question answer()
    {
        EXPECT_EQ (questions.size(), 1u);
        auto q = questions.empty() ? Question{} : std::move (questions.front());
        questions.clear();
        return q;
    }

    std::vector<Question> questions;
    juce::StringArray told;
};
} // namespace sorvik::test
