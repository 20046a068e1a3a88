#pragma once

#include "ui/Panels.h"

#include <memory>

namespace sorvik::component
{
/** A translucent dark cover over a part of a page that cannot be used at the moment. */
class DarkOverlay : public Component
{
public:
    void paint (juce::Graphics& g) override;
};

/** The dark cover with one line of text centred on it. */
class DarkOverlayWithLabel : public Component
{
public:
    DarkOverlayWithLabel();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the text, centred, in a label exactly as wide as the text. */
    void SetLabelText (juce::String text);

    const juce::Label& getLabel() const noexcept { return *label; }

private:
    void centreLabel();

    std::unique_ptr<juce::Label> label;
};
} // namespace sorvik::component
